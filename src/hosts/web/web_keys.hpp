#pragma once

#include <string_view>

#include "machine/key_translation.hpp"

namespace zemrak {

// The PC key of a browser key event, by the event's `key` and `code` names; the modifiers
// come as they are in `modifiers`. The browser has already applied Num Lock: the keypad's
// keys arrive as the grey keys or as their digits.
KeyPress keyPressOf(std::string_view domKey, std::string_view domCode, KeyPress modifiers);

}  // namespace zemrak
