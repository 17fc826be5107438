#include "hosts/sdl/window_layout.hpp"

#include <algorithm>

namespace zemrak {

namespace {

// The strip's text at half the size of the game's own on a window three times the picture,
// growing with the window's width.
constexpr int widthPerTextScalePx = 480;

int textScaleFor(int windowWidthPx) {
    return std::max(1, windowWidthPx / widthPerTextScalePx);
}

}  // namespace

WindowLayout layoutWindow(PixelSize window, bool squarePixels) {
    WindowLayout layout;
    layout.textScale = textScaleFor(window.width);
    const int stripPx = std::min(window.height, stripRowsPerTextScale * layout.textScale);
    layout.scaled = {window.width, window.height - stripPx};
    layout.picture = fitPicture(layout.scaled, squarePixels);
    // The black below the picture is as tall as the black above it: the strip sits right under
    // the picture and the two stand centred together.
    layout.strip = {layout.picture.x, layout.picture.y + layout.picture.height,
                    layout.picture.width, stripPx};
    return layout;
}

PixelSize windowWithStrip(int scale, bool squarePixels) {
    PixelSize size = windowSize(scale, squarePixels);
    size.height += stripRowsPerTextScale * textScaleFor(size.width);
    return size;
}

}  // namespace zemrak
