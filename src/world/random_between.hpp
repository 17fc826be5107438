#pragma once

#include <cstdint>
#include <utility>

#include "platform/platform.hpp"
#include "world/draw_range.hpp"

namespace zemrak {

// A whole number from floor(lo) up to the largest whole number below hi + 1, reseeding the
// generator from the clock first. Bounds in the wrong order are exchanged in the caller's own
// variables. Defined here, as every picture of the game takes a few hundred of these.
inline float RandomBetween(Platform& platform, float& lo, float& hi) {
    // The reseeds and both draws in one go: the exchange between them touches only the bounds.
    const std::uint32_t r2 = drawTwiceFromClock(platform.generator, rangePairsNow(platform));
    if (lo > hi) {
        std::swap(lo, hi);
    }
    return DrawRange(lo, hi).floorAt(r2);
}

// For bounds that are constants or computed values: nothing of the caller's can be exchanged.
inline float RandomBetween(Platform& platform, const float& lo, const float& hi) {
    float low = lo;
    float high = hi;
    return RandomBetween(platform, low, high);
}

// RandomBetween between bounds whose range is worked out beforehand.
inline float RandomBetween(Platform& platform, const DrawRange& range) {
    return range.floorAt(drawTwiceFromClock(platform.generator, rangePairsNow(platform)));
}

}  // namespace zemrak
