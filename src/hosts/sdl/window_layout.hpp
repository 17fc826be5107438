#pragma once

#include "hosts/shared/picture_fit.hpp"

namespace zemrak {

// The window's parts: the picture, and right under it a strip where the window writes its own
// lines (how to start, the watch's progress), so that nothing of the window's covers the game.
// The two are centred together in the window, on black.
struct WindowLayout {
    PixelSize scaled;  // the top of the window where the picture is centred, on black
    PixelRect picture;
    PixelRect strip;
    int textScale = 1;  // window pixels per pixel of the 8 x 8 font in the strip
};

// The strip's height: a line of text and a progress line, with room around them.
inline constexpr int stripRowsPerTextScale = 14;

WindowLayout layoutWindow(PixelSize window, bool squarePixels);

// A window showing the picture at `scale` times its shape, with the strip under it.
PixelSize windowWithStrip(int scale, bool squarePixels);

}  // namespace zemrak
