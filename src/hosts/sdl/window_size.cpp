/*
 * Asks the X server directly about a window that SDL made, going through the display and window
 * handles SDL hands out. Both queries start at x11Info, and each has its own answer when there is
 * no X11 window: no size, or true for a window manager.
 */
#include "hosts/sdl/window_size.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace zemrak {

namespace {

std::optional<SDL_SysWMinfo> x11Info(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to know its layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

}  // namespace

std::optional<PixelSize> realWindowSize(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11Info(window);
    if (!info) {
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info->info.x11.display, info->info.x11.window, &attributes) == 0) {
        return std::nullopt;
    }
    return PixelSize{attributes.width, attributes.height};
}

bool windowManagerRuns(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11Info(window);
    if (!info) {
        return true;
    }
    ::Display* display = info->info.x11.display;
    // The window manager keeps a window of its own named on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The atom was looked up without creating it; None means that nobody has named it on this
    // server.
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    const bool named =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &left, &value) == Success &&
        type == XA_WINDOW && items == 1;
    // Xlib allocates the value, so it is freed even when its type or count was wrong.
    if (value != nullptr) {
        XFree(value);
    }
    return named;
}

}  // namespace zemrak
