/*
 * Turns the frontend's keyboard reports into what the emulated PC keyboard takes: a key press from
 * a key code and its modifiers, and UTF-8 text from a character code. The two work separately, as
 * the session makes the press first and adds the text only if that press turns out to type text.
 * Both are plain conversions without state, and neither reports an error: an unknown key gives a
 * press with only its modifiers set, an unusable character an empty string.
 */
#include "hosts/libretro/retro_keys.hpp"

#include <libretro.h>

#include <array>
#include <utility>

namespace zemrak {

namespace {

// clang-format off
constexpr std::array<std::pair<unsigned, PcKey>, 39> namedKeys{{
    {RETROK_ESCAPE, PcKey::escape}, {RETROK_BACKSPACE, PcKey::backspace},
    {RETROK_TAB, PcKey::tab},       {RETROK_RETURN, PcKey::enter},
    {RETROK_KP_ENTER, PcKey::enter}, {RETROK_SPACE, PcKey::space},
    {RETROK_F1, PcKey::f1},   {RETROK_F2, PcKey::f2},   {RETROK_F3, PcKey::f3},
    {RETROK_F4, PcKey::f4},   {RETROK_F5, PcKey::f5},   {RETROK_F6, PcKey::f6},
    {RETROK_F7, PcKey::f7},   {RETROK_F8, PcKey::f8},   {RETROK_F9, PcKey::f9},
    {RETROK_F10, PcKey::f10}, {RETROK_F11, PcKey::f11}, {RETROK_F12, PcKey::f12},
    {RETROK_INSERT, PcKey::insert}, {RETROK_DELETE, PcKey::del},
    {RETROK_HOME, PcKey::home},     {RETROK_END, PcKey::end},
    {RETROK_PAGEUP, PcKey::pageUp}, {RETROK_PAGEDOWN, PcKey::pageDown},
    {RETROK_UP, PcKey::up},     {RETROK_DOWN, PcKey::down},
    {RETROK_LEFT, PcKey::left}, {RETROK_RIGHT, PcKey::right},
    {RETROK_KP0, PcKey::keypad0}, {RETROK_KP1, PcKey::keypad1}, {RETROK_KP2, PcKey::keypad2},
    {RETROK_KP3, PcKey::keypad3}, {RETROK_KP4, PcKey::keypad4}, {RETROK_KP5, PcKey::keypad5},
    {RETROK_KP6, PcKey::keypad6}, {RETROK_KP7, PcKey::keypad7}, {RETROK_KP8, PcKey::keypad8},
    {RETROK_KP9, PcKey::keypad9}, {RETROK_KP_PERIOD, PcKey::keypadPoint},
}};
// clang-format on

}  // namespace

KeyPress pcKeyPress(unsigned keycode, std::uint16_t modifiers) {
    KeyPress press;
    press.shift = (modifiers & RETROKMOD_SHIFT) != 0;
    press.ctrl = (modifiers & RETROKMOD_CTRL) != 0;
    press.alt = (modifiers & RETROKMOD_ALT) != 0;
    press.numLock = (modifiers & RETROKMOD_NUMLOCK) != 0;
    // The table is searched first. It holds the space bar, which is why the range of printable
    // characters below starts just after it.
    for (const auto& [code, key] : namedKeys) {
        if (code == keycode) {
            press.key = key;
            return press;
        }
    }
    // The printable keys are named by their lower-case ASCII character.
    if (keycode > ' ' && keycode <= '~') {
        press.character = static_cast<char>(keycode);
    }
    return press;
}

std::string utf8Text(std::uint32_t character) {
    std::string text;
    const auto add = [&text](std::uint32_t byte) { text += static_cast<char>(byte); };
    // Zero means no character, and the surrogates are not characters on their own. Codes from
    // 0x110000 up match no branch below and give empty text too.
    if (character == 0 || (character >= 0xD800 && character <= 0xDFFF)) {
        return text;
    }
    if (character < 0x80) {
        add(character);
    } else if (character < 0x800) {
        // Two bytes, with 5 and 6 bits: 0xE9 becomes 0xC3 0xA9.
        add(0xC0 | (character >> 6));
        add(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        // Three bytes, with 4, 6 and 6 bits: 0x20AC becomes 0xE2 0x82 0xAC.
        add(0xE0 | (character >> 12));
        add(0x80 | ((character >> 6) & 0x3F));
        add(0x80 | (character & 0x3F));
    } else if (character < 0x110000) {
        add(0xF0 | (character >> 18));
        add(0x80 | ((character >> 12) & 0x3F));
        add(0x80 | ((character >> 6) & 0x3F));
        add(0x80 | (character & 0x3F));
    }
    return text;
}

}  // namespace zemrak
