#pragma once

#include <array>
#include <cstdint>

namespace zemrak {

// Eight rows of one 8 x 8 character cell, top row first; bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a code page 437 character. Printable ASCII (32..126), 176 (light shade) and
// 219 (full block) have their own shapes; every other code shows as a blank cell.
const Glyph& glyph(unsigned char code);

}  // namespace zemrak
