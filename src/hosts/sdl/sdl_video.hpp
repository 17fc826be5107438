#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "hosts/sdl/command_line.hpp"
#include "hosts/sdl/picture_fit.hpp"
#include "platform/page.hpp"

namespace zemrak {

// No window could be opened; what() says why.
class NoWindow : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

template <class T>
using SdlPointer = std::unique_ptr<T, SdlDeleter>;

// The game's window: the shown page enlarged by a whole factor with hard pixel edges, then
// smoothly to the largest rectangle of the picture's shape, on black. SDL's video must be
// running.
class Video {
public:
    explicit Video(const GameOptions& options);

    void show(const Page& page);
    void toggleFullscreen();
    // Draws the picture again when the window needs it; other events are ignored.
    void handle(const SDL_Event& event);
    const Page& shownPage() const { return shown_; }

private:
    void createPageTexture();
    void uploadPage();
    void redraw();

    bool squarePixels_;
    SdlPointer<SDL_Window> window_;
    SdlPointer<SDL_Renderer> renderer_;
    SdlPointer<SDL_Texture> pageTexture_;
    SdlPointer<SDL_Texture> enlarged_;
    PixelSize enlargedSize_;
    int largestTexture_ = 0;
    Page shown_{};
    std::array<std::uint32_t, screenWidthPx * screenHeightPx> pixels_{};
};

}  // namespace zemrak
