#pragma once

#include <array>
#include <cstdint>

namespace zemrak {

inline constexpr int screenWidthPx = 320;
inline constexpr int screenHeightPx = 200;

// One screen page: a colour number 0..15 per pixel, row by row from the top.
using Page = std::array<std::uint8_t, screenWidthPx * screenHeightPx>;

}  // namespace zemrak
