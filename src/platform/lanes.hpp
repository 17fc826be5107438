#pragma once

#include <cstdint>

namespace zemrak {

// Eight 32-bit lanes of whole numbers or floats. The compilers the game is built with turn
// arithmetic on these into vector instructions where the machine has them, and into a loop
// where it does not.
inline constexpr std::uint32_t laneCount = 8;
using Lanes = std::uint32_t __attribute__((vector_size(32)));
using SignedLanes = std::int32_t __attribute__((vector_size(32)));
using FloatLanes = float __attribute__((vector_size(32)));

}  // namespace zemrak
