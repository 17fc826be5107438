/*
 * Works out window, picture and texture sizes in whole pixels, starting from the shape
 * pictureShape gives. Sizes that must fit a space round down; an enlargement that must cover the
 * picture rounds up.
 */
#include "hosts/shared/picture_fit.hpp"

#include <algorithm>

#include "platform/page.hpp"

namespace zemrak {

namespace {

constexpr int comfortPercent = 85;
constexpr int correctedHeightPx = 240;  // 200 pixels, each 1.2 times taller than wide

// Rounds up for a positive b and an a of 0 or more: 700 over 320 is 1019 / 320 = 3.
int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

int factorWithin(int wanted, int pagePx, int largestTexture) {
    int factor = std::max(1, ceilDiv(wanted, pagePx));
    // The limit wins over covering: 1300 wanted from 320 needs factor 5, but a limit of 1024
    // allows only 3.
    if (largestTexture > 0) {
        factor = std::min(factor, std::max(1, largestTexture / pagePx));
    }
    return factor;
}

}  // namespace

PixelSize pictureShape(bool squarePixels) {
    return {screenWidthPx, squarePixels ? screenHeightPx : correctedHeightPx};
}

PixelSize windowSize(int scale, bool squarePixels) {
    const PixelSize shape = pictureShape(squarePixels);
    return {scale * shape.width, scale * shape.height};
}

int comfortableScale(PixelSize usableDesktop, bool squarePixels) {
    const PixelSize shape = pictureShape(squarePixels);
    // Multiplies before dividing to keep precision. A 1920 x 1040 desktop and the 320 x 240 shape
    // give 163200 / 32000 = 5 and 88400 / 24000 = 3, so the scale is 3.
    const int byWidth = usableDesktop.width * comfortPercent / (100 * shape.width);
    const int byHeight = usableDesktop.height * comfortPercent / (100 * shape.height);
    return std::max(1, std::min(byWidth, byHeight));
}

int scaleWithin(int asked, PixelSize usableDesktop, bool squarePixels) {
    const PixelSize shape = pictureShape(squarePixels);
    const int fitting =
        std::min(usableDesktop.width / shape.width, usableDesktop.height / shape.height);
    return std::max(1, std::min(asked, fitting));
}

PixelRect fitPicture(PixelSize output, bool squarePixels) {
    const PixelSize shape = pictureShape(squarePixels);
    PixelSize fitted;
    // Compares the two aspect ratios without fractions. For 1920 x 1080 and 320 x 240, 460800
    // exceeds 345600, so the height decides: 1440 x 1080, placed at x = 240.
    if (output.width * shape.height <= output.height * shape.width) {
        fitted = {output.width, output.width * shape.height / shape.width};
    } else {
        fitted = {output.height * shape.width / shape.height, output.height};
    }
    return {(output.width - fitted.width) / 2, (output.height - fitted.height) / 2, fitted.width,
            fitted.height};
}

PixelSize wholeEnlargement(PixelRect shown, int largestTexture) {
    // Each axis has its own factor: 1440 x 1080 needs 5 across and 6 down, giving 1600 x 1200.
    return {screenWidthPx * factorWithin(shown.width, screenWidthPx, largestTexture),
            screenHeightPx * factorWithin(shown.height, screenHeightPx, largestTexture)};
}

}  // namespace zemrak
