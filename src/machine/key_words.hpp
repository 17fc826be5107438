#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// The keystrokes a key script names by a word of their own.
inline constexpr std::array<std::pair<std::string_view, Keystroke>, 7> namedKeyWords{{
    {"right", Keystroke::extended(keys::right)},
    {"left", Keystroke::extended(keys::left)},
    {"up", Keystroke::extended(keys::up)},
    {"down", Keystroke::extended(keys::down)},
    {"enter", Keystroke::character(keys::enter)},
    {"space", Keystroke::character(keys::space)},
    {"esc", Keystroke::character(keys::escape)},
}};

// The key script's word for a keystroke: its name, 'c' for another printable character, else
// char:N or ext:N.
std::string keyWord(Keystroke keystroke);

}  // namespace zemrak
