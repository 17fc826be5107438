#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "hosts/sdl/command_line.hpp"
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
// smoothly to the largest rectangle of the picture's shape, on black. The processor scales it
// straight into the window's own pixels; no graphics device is involved. SDL's video must be
// running.
class Video {
public:
    explicit Video(const GameOptions& options);

    // Draws what the page changed in the window.
    void show(const Page& page);
    void toggleFullscreen();
    // Draws the picture again when the window needs it; other events are ignored.
    void handle(const SDL_Event& event);
    // Something the host draws over the picture after each page, such as the watch's progress
    // line, into the window's surface; it returns the part of the window it drew on.
    using Overlay = std::function<PixelRect(SDL_Surface& window, PixelRect picture)>;
    // A new overlay, or none: the window is drawn afresh.
    void setOverlay(Overlay overlay);
    // The overlay drawn again over what it covers, for new content in the same place.
    void refreshOverlay();
    const Page& shownPage() const { return shown_; }

private:
    // Draws what the shown page changed; `whole` draws the window afresh, the black around the
    // picture too.
    void draw(bool whole);
    // Makes the scaler for the part `shows` of this window surface; false if there is no
    // memory for it.
    bool prepare(SDL_Surface* window, PixelSize shows);
    // Notes the size the window really has.
    void measure();

    bool squarePixels_;
    SdlPointer<SDL_Window> window_;
    PixelSize realSize_;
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
