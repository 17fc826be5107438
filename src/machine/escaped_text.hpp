#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zemrak {

// How much of a word or a name a message quotes: enough to recognise it, never a flood.
inline constexpr std::size_t wordExcerptBytes = 40;
inline constexpr std::size_t nameExcerptBytes = 300;

// The first `maxBytes` bytes of the text as a message can show them: bytes outside the printable
// ASCII range become \xNN and a backslash becomes \\, so that nothing read from outside can
// move a terminal's cursor or pose as another line; "..." marks a cut.
std::string escapedExcerpt(std::string_view text, std::size_t maxBytes = wordExcerptBytes);

}  // namespace zemrak
