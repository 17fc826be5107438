#pragma once

// What a host's key map is expected to give, written as the key tables are: a character code,
// an extended key's scan code, text that the host's text event types, or a keystroke.

#include <cstdint>
#include <optional>

#include "machine/key_translation.hpp"

namespace zemrak {

constexpr std::optional<Keystroke> chr(int code) {
    return Keystroke::character(static_cast<std::uint8_t>(code));
}
constexpr std::optional<Keystroke> ext(int scanCode) {
    return Keystroke::extended(static_cast<std::uint8_t>(scanCode));
}
inline const KeyMeaning typesText{HostCommand::none, std::nullopt, true};
inline KeyMeaning types(std::optional<Keystroke> keystroke) {
    return {HostCommand::none, keystroke, false};
}

}  // namespace zemrak
