#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "hosts/sdl/command_line.hpp"
#include "hosts/sdl/window_layout.hpp"
#include "hosts/sdl/window_overlay.hpp"
#include "hosts/shared/sharp_scaler.hpp"
#include "platform/page.hpp"

namespace zemrak {

// No window could be opened; what() says why.
class NoWindow : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

template <class T>
using SdlPointer = std::unique_ptr<T, SdlDeleter>;

// The game's window: the shown page enlarged by a whole factor with hard pixel edges, then
// smoothly to the largest rectangle of the picture's shape that leaves room for the strip under
// it, on black. The processor scales it
// straight into the window's own pixels; no graphics device is involved. SDL's video must be
// running.
class Video {
public:
    explicit Video(const GameOptions& options);

    // Draws what the page changed in the window.
    void show(const Page& page);
    // Without a window manager to carry the request out, the window itself takes the whole
    // screen, and gives it back.
    void toggleFullscreen();
    // Draws the picture again when the window needs it; other events are ignored.
    void handle(const SDL_Event& event);
    // What the host draws in the strip and over the picture after each page, such as the
    // watch's progress line: rectangles of the sixteen colours, in window pixels, back to front.
    using Overlay = std::function<std::vector<FilledRect>(const WindowLayout& layout)>;
    // A new overlay, or none: the window is drawn afresh.
    void setOverlay(Overlay overlay);
    // The overlay drawn again over what it covers, for new content in the same place.
    void refreshOverlay();
    const Page& shownPage() const { return shown_; }
    // Where the picture and the strip are now.
    const WindowLayout& layout() const { return layout_; }

private:
    // Draws what the shown page changed; `whole` draws the window afresh, the black around the
    // picture too.
    void draw(bool whole);
    // Makes the scaler for the part `shows` of this window surface; false if there is no
    // memory for it.
    bool prepare(SDL_Surface* window, PixelSize shows);
    // Notes the size the window really has.
    void measure();
    // The overlay's rectangles painted into the window; the part of it they cover.
    PixelRect paintOverlay(SDL_Surface& window);

    bool squarePixels_;
    SdlPointer<SDL_Window> window_;
    PixelSize realSize_;
    WindowLayout layout_;
    // Where the window was before it took the whole screen by itself, with no window manager.
    std::optional<SDL_Rect> windowedPlace_;
    // The window surface the scaler was made for; SDL makes a new one when the size changes.
    SDL_Surface* surface_ = nullptr;
    // The pixels are drawn here first when the window's pixel format has channels of other
    // than a byte each, and converted on the way to the window.
    SdlPointer<SDL_Surface> staging_;
    std::optional<SharpScaler> scaler_;
    Page shown_{};
    Overlay overlay_;
};

}  // namespace zemrak
