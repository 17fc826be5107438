#pragma once

#include <string_view>

#include "hosts/shared/key_translation.hpp"

namespace zemrak {

// The key of a browser key event, by the event's `key` name. The browser has already applied
// Num Lock: the keypad's arrows arrive as arrows only while it is off.
KeyPress keyPressOf(std::string_view domKey, bool alt);

}  // namespace zemrak
