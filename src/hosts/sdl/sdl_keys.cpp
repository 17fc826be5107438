#include "hosts/sdl/sdl_keys.hpp"

namespace zemrak {

KeyPress keyPressOf(const SDL_Keysym& keysym) {
    const bool numLock = (keysym.mod & KMOD_NUM) != 0;
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    auto keypadArrow = [numLock](NamedKey arrow) { return numLock ? NamedKey::other : arrow; };

    switch (keysym.sym) {
        case SDLK_UP:
            return {NamedKey::up, alt};
        case SDLK_DOWN:
            return {NamedKey::down, alt};
        case SDLK_LEFT:
            return {NamedKey::left, alt};
        case SDLK_RIGHT:
            return {NamedKey::right, alt};
        case SDLK_KP_8:
            return {keypadArrow(NamedKey::up), alt};
        case SDLK_KP_2:
            return {keypadArrow(NamedKey::down), alt};
        case SDLK_KP_4:
            return {keypadArrow(NamedKey::left), alt};
        case SDLK_KP_6:
            return {keypadArrow(NamedKey::right), alt};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return {NamedKey::enter, alt};
        case SDLK_ESCAPE:
            return {NamedKey::escape, alt};
        case SDLK_F11:
            return {NamedKey::f11, alt};
        case SDLK_F12:
            return {NamedKey::f12, alt};
        default:
            return {NamedKey::other, alt};
    }
}

}  // namespace zemrak
