#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// The keys that mean something by themselves, whatever the layout; every other key types at
// most a character, which arrives as text.
enum class NamedKey { other, up, down, left, right, enter, escape, f11, f12 };

struct KeyPress {
    NamedKey key = NamedKey::other;
    bool alt = false;
};

// What the host itself does with a key. Such a key never reaches the game.
enum class HostCommand { none, toggleFullscreen, screenshot };

HostCommand hostCommandFor(const KeyPress& press);

// The keystroke a named key delivers on the PC: arrows as extended keys, Enter and Esc as
// characters. Nothing for host keys and for keys that type text.
std::optional<Keystroke> keystrokeFor(const KeyPress& press);

// The keystroke of typed text: one printable ASCII character (codes 32 to 126).
std::optional<Keystroke> keystrokeForText(std::string_view utf8);

}  // namespace zemrak
