// What the page calls in the game: its key events, its audio output's requests, and the
// picture's layout. page.js holds the other side.
#include <emscripten.h>

#include <cstdint>

#include "hosts/shared/picture_fit.hpp"
#include "hosts/web/web_host.hpp"
#include "machine/key_translation.hpp"

using zemrak::WebHost;

extern "C" {

// The modifiers come as bits: 1 Shift, 2 Ctrl, 4 Alt (AltGr is neither Ctrl nor Alt).
EMSCRIPTEN_KEEPALIVE int zemrak_key_down(WebHost* host, const char* domKey, const char* domCode,
                                         int keyId, int modifiers) {
    zemrak::KeyPress held;
    held.shift = (modifiers & 1) != 0;
    held.ctrl = (modifiers & 2) != 0;
    held.alt = (modifiers & 4) != 0;
    return static_cast<int>(host->keyDown(domKey, domCode, keyId, held));
}

EMSCRIPTEN_KEEPALIVE void zemrak_key_up(WebHost* host, int keyId) {
    host->keyUp(keyId);
}

EMSCRIPTEN_KEEPALIVE void zemrak_focus_lost(WebHost* host) {
    host->focusLost();
}

EMSCRIPTEN_KEEPALIVE void zemrak_start_sound(WebHost* host) {
    host->startSound();
}

// The address of the block's samples in the module's memory.
EMSCRIPTEN_KEEPALIVE const std::int16_t* zemrak_render_sound(WebHost* host) {
    return host->renderSound().data();
}

// Where the picture goes on a canvas of this size, and the whole enlargement of the page that
// is reduced smoothly to it: x, y, width, height, enlarged width, enlarged height.
EMSCRIPTEN_KEEPALIVE void zemrak_fit_picture(int canvasWidth, int canvasHeight, int squarePixels,
                                             int largestCanvas, int* fit) {
    const zemrak::PixelRect shown =
        zemrak::fitPicture({canvasWidth, canvasHeight}, squarePixels != 0);
    const zemrak::PixelSize enlarged = zemrak::wholeEnlargement(shown, largestCanvas);
    fit[0] = shown.x;
    fit[1] = shown.y;
    fit[2] = shown.width;
    fit[3] = shown.height;
    fit[4] = enlarged.width;
    fit[5] = enlarged.height;
}

}  // extern "C"
