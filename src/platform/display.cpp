#include "platform/display.hpp"

#include <algorithm>
#include <cmath>

#include "platform/font.hpp"

namespace zemrak {

namespace {

// Rounds to the nearest whole pixel, a tie going to the even one (the default rounding mode).
float roundToPixel(float coordinate) {
    return std::nearbyint(coordinate);
}

}  // namespace

Page& Display::drawing() {
    Page& page = pages_[1 - shown_];
    if (drawingStale_) {
        page = pages_[shown_];
        drawingStale_ = false;
    }
    return page;
}

const Page& Display::drawingPage() {
    return drawing();
}

void Display::setPixel(float x, float y, int colour) {
    const float px = roundToPixel(x);
    const float py = roundToPixel(y);
    if (!(px >= 0.0f && px < screenWidthPx && py >= 0.0f && py < screenHeightPx)) {
        return;
    }
    drawing()[static_cast<int>(py) * screenWidthPx + static_cast<int>(px)] =
        static_cast<std::uint8_t>(colour & 15);
}

Image Display::capture(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    const Page& page = drawing();
    for (int row = 0; row < height; ++row) {
        const auto* source = page.data() + (row + 1) * screenWidthPx + 1;
        std::copy_n(source, width, image.pixels.begin() + row * width);
    }
    return image;
}

void Display::place(const Image& image, float x, float y, const PlaceSite& site) {
    const float px = roundToPixel(x);
    const float py = roundToPixel(y);
    if (!(px >= 0.0f && py >= 0.0f && px + static_cast<float>(image.width) <= screenWidthPx &&
          py + static_cast<float>(image.height) <= screenHeightPx)) {
        throw FatalError(describe(site));
    }
    Page& page = drawing();
    const int left = static_cast<int>(px);
    const int top = static_cast<int>(py);
    for (int row = 0; row < image.height; ++row) {
        std::uint8_t* target = page.data() + (top + row) * screenWidthPx + left;
        const std::uint8_t* source = image.pixels.data() + row * image.width;
        for (int column = 0; column < image.width; ++column) {
            target[column] ^= source[column];
        }
    }
}

void Display::clear() {
    pages_[1 - shown_].fill(0);
    drawingStale_ = false;
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

void Display::show() {
    // The old shown page becomes the drawing page; its pixels are stale until the next clear.
    shown_ = 1 - shown_;
    drawingStale_ = true;
}

void Display::setCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Display::print(std::string_view text) {
    const int room = textColumns + 1 - cursorColumn_;
    if (static_cast<int>(text.size()) > room && cursorColumn_ != 1) {
        ++cursorRow_;
        cursorColumn_ = 1;
    }
    for (const char character : text) {
        if (cursorColumn_ > textColumns) {
            ++cursorRow_;
            cursorColumn_ = 1;
        }
        drawGlyph(cursorRow_, cursorColumn_, static_cast<unsigned char>(character));
        ++cursorColumn_;
    }
    ++cursorRow_;
    cursorColumn_ = 1;
}

void Display::drawGlyph(int row, int column, unsigned char code) {
    if (row < 1 || row > textRows || column < 1 || column > textColumns) {
        return;
    }
    Page& page = drawing();
    const Glyph& rows = glyph(code);
    const int left = (column - 1) * glyphSizePx;
    const int top = (row - 1) * glyphSizePx;
    for (int y = 0; y < glyphSizePx; ++y) {
        std::uint8_t* target = page.data() + (top + y) * screenWidthPx + left;
        for (int x = 0; x < glyphSizePx; ++x) {
            const bool lit = (rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1U;
            target[x] = lit ? textColour_ : 0;
        }
    }
}

}  // namespace zemrak
