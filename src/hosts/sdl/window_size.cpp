/*
 * Asks the X server itself for a window's size, and gives nothing on another windowing system or
 * when a query fails.
 */
#include "hosts/sdl/window_size.hpp"

#include <SDL_syswm.h>

namespace zemrak {

std::optional<PixelSize> realWindowSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
        return std::nullopt;
    }
    return PixelSize{attributes.width, attributes.height};
}

}  // namespace zemrak
