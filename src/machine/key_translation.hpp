#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// The keys of a PC keyboard that mean something by themselves, whatever the layout. Every
// other key is `other`: it types text (a character that arrives as text, after the key), or
// nothing (Shift, Caps Lock).
// clang-format off
enum class PcKey : std::uint8_t {
    other,
    escape, backspace, tab, enter, space,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    insert, del, home, end, pageUp, pageDown, up, down, left, right,
    // The keypad's digits and point, for hosts that see them before Num Lock is applied.
    keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
    keypadPoint,
};
// clang-format on

// A key going down, with the modifiers held. `character` names a key of kind `other` by the
// character the layout prints on it, in lower case ('a', '1', '-'); 0 when it has none in
// ASCII. Only Ctrl and Alt combinations read it: plain keys type their text.
struct KeyPress {
    PcKey key = PcKey::other;
    char character = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
};

// What the host itself does with a key. Such a key never reaches the game.
enum class HostCommand { none, toggleFullscreen, screenshot };

// What a key press means: a host command, a keystroke, the text the key types (which the
// host hands over when it knows it), or nothing.
struct KeyMeaning {
    HostCommand command = HostCommand::none;
    std::optional<Keystroke> keystroke;
    bool typesText = false;

    bool operator==(const KeyMeaning&) const = default;
};

// The keystrokes of the PC keyboard: Alt before Ctrl before Shift, as the BIOS reads them;
// F11, F12 and Alt+Enter are the host's.
KeyMeaning meaningOf(const KeyPress& press);

// The keystroke of typed text: one character of code page 437, the PC's own characters
// (printable ASCII, and the accented letters and signs of its upper half).
std::optional<Keystroke> keystrokeForText(std::string_view utf8);

}  // namespace zemrak
