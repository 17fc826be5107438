/*
 * Translates an SDL key symbol and its modifiers into the game's key press. Modifiers are filled
 * in first, so they accompany both outcomes: a named key found in the table, or else a printable
 * character. A key that is neither keeps the default key and character.
 */
#include "hosts/sdl/sdl_keys.hpp"

#include <array>
#include <utility>

namespace zemrak {

namespace {

// Both Enter keys give the same key, as do the two keypad point symbols. Keypad digits stay apart
// from the digit row, and Num Lock travels as a flag beside them.
constexpr std::array<std::pair<SDL_Keycode, PcKey>, 40> namedKeys{{
    {SDLK_ESCAPE, PcKey::escape},
    {SDLK_BACKSPACE, PcKey::backspace},
    {SDLK_TAB, PcKey::tab},
    {SDLK_RETURN, PcKey::enter},
    {SDLK_KP_ENTER, PcKey::enter},
    {SDLK_SPACE, PcKey::space},
    {SDLK_F1, PcKey::f1},
    {SDLK_F2, PcKey::f2},
    {SDLK_F3, PcKey::f3},
    {SDLK_F4, PcKey::f4},
    {SDLK_F5, PcKey::f5},
    {SDLK_F6, PcKey::f6},
    {SDLK_F7, PcKey::f7},
    {SDLK_F8, PcKey::f8},
    {SDLK_F9, PcKey::f9},
    {SDLK_F10, PcKey::f10},
    {SDLK_F11, PcKey::f11},
    {SDLK_F12, PcKey::f12},
    {SDLK_INSERT, PcKey::insert},
    {SDLK_DELETE, PcKey::del},
    {SDLK_HOME, PcKey::home},
    {SDLK_END, PcKey::end},
    {SDLK_PAGEUP, PcKey::pageUp},
    {SDLK_PAGEDOWN, PcKey::pageDown},
    {SDLK_UP, PcKey::up},
    {SDLK_DOWN, PcKey::down},
    {SDLK_LEFT, PcKey::left},
    {SDLK_RIGHT, PcKey::right},
    {SDLK_KP_0, PcKey::keypad0},
    {SDLK_KP_1, PcKey::keypad1},
    {SDLK_KP_2, PcKey::keypad2},
    {SDLK_KP_3, PcKey::keypad3},
    {SDLK_KP_4, PcKey::keypad4},
    {SDLK_KP_5, PcKey::keypad5},
    {SDLK_KP_6, PcKey::keypad6},
    {SDLK_KP_7, PcKey::keypad7},
    {SDLK_KP_8, PcKey::keypad8},
    {SDLK_KP_9, PcKey::keypad9},
    {SDLK_KP_PERIOD, PcKey::keypadPoint},
    {SDLK_KP_DECIMAL, PcKey::keypadPoint},
}};

}  // namespace

KeyPress keyPressOf(const SDL_Keysym& keysym) {
    KeyPress press;
    press.shift = (keysym.mod & KMOD_SHIFT) != 0;
    press.ctrl = (keysym.mod & KMOD_CTRL) != 0;
    press.alt = (keysym.mod & KMOD_LALT) != 0;
    press.numLock = (keysym.mod & KMOD_NUM) != 0;
    // The table goes first because Space also lies in the printable range below; found here, it
    // returns as a named key with no character set.
    for (const auto& [keycode, key] : namedKeys) {
        if (keycode == keysym.sym) {
            press.key = key;
            return press;
        }
    }
    // SDL names a key that prints a character by that character, unshifted, as the layout has
    // it.
    if (keysym.sym >= ' ' && keysym.sym <= '~') {
        const auto character = static_cast<char>(keysym.sym);
        // Letters come out in lower case whatever the symbol's case: 'Q' becomes 'q'. Shift is
        // told by its flag alone.
        press.character = character >= 'A' && character <= 'Z'
                              ? static_cast<char>(character - 'A' + 'a')
                              : character;
    }
    return press;
}

}  // namespace zemrak
