// The window's keys as SDL reports them, with the modifiers SDL sets, to the PC's codes.
#include "hosts/sdl/sdl_keys.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "expected_keys.hpp"

namespace zemrak {
namespace {

// The value-initialised meaning, expected in one row alone: keypad 5 with Num Lock off.
const KeyMeaning nothing{};
// A command for the host with no keystroke beside it, so that the game does not also receive an
// Enter when left Alt+Enter switches the screen.
const KeyMeaning fullscreen{HostCommand::toggleFullscreen, std::nullopt, false};

// One key press and all that it should mean. Rows do not depend on each other, so a new one can go
// anywhere in the table.
struct SdlKeyCase {
    const char* name;
    SDL_Keycode sym;
    // KMOD_ bits, joined with | when several are held. Left and right keys have bits of their own,
    // and the side can matter: Enter with KMOD_LALT switches the screen, with KMOD_RALT it types
    // 13.
    Uint16 mod;
    // The expected codes follow rules worth keeping in new rows: Ctrl with a letter gives the
    // letter's place in the alphabet (a is 1, z is 26), Alt wins when Ctrl is held too (a gives
    // extended 30 either way), and Shift undoes Num Lock on the keypad (8 gives extended 72, as Up
    // does).
    KeyMeaning meaning;
};

// clang-format off
const SdlKeyCase sdlKeyCases[] = {
    {"Left",                    SDLK_LEFT,      KMOD_NONE,             types(ext(75))},
    {"Right",                   SDLK_RIGHT,     KMOD_NONE,             types(ext(77))},
    {"Up",                      SDLK_UP,        KMOD_NONE,             types(ext(72))},
    {"Down",                    SDLK_DOWN,      KMOD_NONE,             types(ext(80))},
    {"Enter",                   SDLK_RETURN,    KMOD_NONE,             types(chr(13))},
    {"the keypad's Enter",      SDLK_KP_ENTER,  KMOD_NONE,             types(chr(13))},
    {"Ctrl+keypad Enter",       SDLK_KP_ENTER,  KMOD_RCTRL,            types(chr(10))},
    {"Space",                   SDLK_SPACE,     KMOD_NONE,             types(chr(32))},
    {"Alt+Space",               SDLK_SPACE,     KMOD_LALT,             types(chr(32))},
    {"Esc",                     SDLK_ESCAPE,    KMOD_NONE,             types(chr(27))},
    {"right Shift+Tab",         SDLK_TAB,       KMOD_RSHIFT,           types(ext(15))},
    {"Ctrl+End",                SDLK_END,       KMOD_LCTRL,            types(ext(117))},
    {"Ctrl+PgDn",               SDLK_PAGEDOWN,  KMOD_LCTRL,            types(ext(118))},
    {"F10",                     SDLK_F10,       KMOD_NONE,             types(ext(68))},
    {"left Alt+Enter",          SDLK_RETURN,    KMOD_LALT,             fullscreen},
    {"AltGr+Enter is Enter",    SDLK_RETURN,    KMOD_RALT,             types(chr(13))},
    {"F11",                     SDLK_F11,       KMOD_NONE,             fullscreen},
    {"F12",                     SDLK_F12,       KMOD_NONE,
     {HostCommand::screenshot, std::nullopt, false}},
    {"a letter types its text", SDLK_a,         KMOD_NONE,             typesText},
    {"Shift+a types its text",  SDLK_a,         KMOD_LSHIFT,           typesText},
    {"AltGr+q types its text",  SDLK_q,         KMOD_RALT,             typesText},
    {"Alt+a",                   SDLK_a,         KMOD_LALT,             types(ext(30))},
    {"Ctrl+a",                  SDLK_a,         KMOD_LCTRL,            types(chr(1))},
    {"right Ctrl+z",            SDLK_z,         KMOD_RCTRL,            types(chr(26))},
    {"Ctrl+Alt+a is Alt+a",     SDLK_a,         KMOD_LCTRL | KMOD_LALT, types(ext(30))},
    {"Ctrl+\\",                 SDLK_BACKSLASH, KMOD_LCTRL,            types(chr(28))},
    {"Alt+1",                   SDLK_1,         KMOD_LALT,             types(ext(120))},
    {"Shift types nothing",     SDLK_LSHIFT,    KMOD_LSHIFT,           typesText},
    {"keypad 4, Num Lock off",  SDLK_KP_4,      KMOD_NONE,             types(ext(75))},
    {"keypad 4, Num Lock on",   SDLK_KP_4,      KMOD_NUM,              types(chr('4'))},
    {"keypad point, Num Lock on", SDLK_KP_PERIOD, KMOD_NUM,            types(chr('.'))},
    {"keypad 5, Num Lock off",  SDLK_KP_5,      KMOD_NONE,             nothing},
    {"Shift+keypad 8, Num Lock on", SDLK_KP_8,  KMOD_NUM | KMOD_RSHIFT, types(ext(72))},
};
// clang-format on

TEST(SdlKeys, EachKeyEventGivesThePcCode) {
    for (const SdlKeyCase& c : sdlKeyCases) {
        // Zeroed first, so that the fields not set below hold no chance values.
        SDL_Keysym keysym{};
        keysym.sym = c.sym;
        // Looked up in SDL's current key map, so the table needs to name only the keycode; a key
        // missing from the map gives SDL_SCANCODE_UNKNOWN.
        keysym.scancode = SDL_GetScancodeFromKey(c.sym);
        keysym.mod = c.mod;
        // Goes through both steps, from SDL's structure to a key press and from that to its
        // meaning. The meaning is compared as a whole, and a mismatch names its row and lets the
        // later rows run.
        EXPECT_EQ(meaningOf(keyPressOf(keysym)), c.meaning) << c.name;
    }
}

}  // namespace
}  // namespace zemrak
