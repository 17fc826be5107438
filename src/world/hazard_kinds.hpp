#pragma once

#include <array>

#include "world/draw_range.hpp"
#include "world/game_state.hpp"

namespace zemrak {

// The constants of each hazard. A hazard steps only while x > stepHi; it wobbles up only while
// y > wobbleHi, and down only while y < screenHeight - (height + wobbleHi).
struct HazardKind {
    constexpr HazardKind(float width, float height, bool drawsStep, float stepLo, float stepHi,
                         float wobbleLo, float wobbleHi)
        : width(width),
          height(height),
          drawsStep(drawsStep),
          stepLo(stepLo),
          stepHi(stepHi),
          wobbleLo(wobbleLo),
          wobbleHi(wobbleHi),
          step(stepLo, stepHi),
          wobble(wobbleLo, wobbleHi) {}

    float width;
    float height;
    bool drawsStep;  // false: the step is always stepLo, taken without a random draw
    float stepLo;
    float stepHi;
    float wobbleLo;
    float wobbleHi;
    DrawRange step;    // RandomBetween(stepLo, stepHi), worked out once
    DrawRange wobble;  // RandomBetween(wobbleLo, wobbleHi)
};

inline constexpr std::array<HazardKind, hazardCount> hazardKinds{{
    // width height drawsStep stepLo stepHi wobbleLo wobbleHi
    {22, 24, true, 4, 6, 0, 2},   // 1
    {33, 43, false, 2, 2, 0, 5},  // 2
    {24, 34, true, 1, 4, 0, 3},   // 3
    {15, 25, true, 5, 7, 0, 2},   // 4
    {15, 25, true, 3, 6, 0, 3},   // 5
    {20, 25, true, 1, 2, 2, 4},   // 6
    {20, 25, true, 1, 3, 1, 3},   // 7
}};

}  // namespace zemrak
