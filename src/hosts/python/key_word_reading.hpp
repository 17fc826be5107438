#pragma once

#include <string_view>
#include <vector>

#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// One key word as a key script writes it ("right", "enter", "'a'", "char:7", "ext:59").
// Throws std::invalid_argument saying what is wrong.
Keystroke readKeyWord(std::string_view word);

// The key words of one line, separated by spaces, as on a key script's frame line after the
// frame number ("right right up"). Throws std::invalid_argument.
std::vector<Keystroke> readKeyWords(std::string_view line);

}  // namespace zemrak
