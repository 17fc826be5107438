#pragma once

#include <SDL.h>

#include <optional>

#include "hosts/shared/picture_fit.hpp"

namespace zemrak {

// The window's size as the display server has it, where SDL can say which window that is (X11).
// SDL keeps the size it asked for when nothing carried the request out, as when there is no
// window manager to make a window fullscreen or to restore it.
std::optional<PixelSize> realWindowSize(SDL_Window* window);

// True when a window manager looks after the window's display (one that says so, as the
// freedesktop.org window managers do), or when SDL cannot tell (not X11).
bool windowManagerRuns(SDL_Window* window);

}  // namespace zemrak
