#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/platform.hpp"

namespace zemrak {

// 10 x state / 2^24: ten times a draw of the generator, exact in a 64-bit float.
inline double tenTimesDraw(std::uint32_t state) {
    return static_cast<double>(state * 10) * 0x1p-24;
}

// True for a whole number no larger than 2^20 either way.
inline bool isSmallWhole(float value) {
    return value >= -0x1p20f && value <= 0x1p20f &&
           static_cast<float>(static_cast<std::int32_t>(value)) == value;
}

// floor((hi - lo + 1) x r + lo) for the draw r = state / 2^24, computed in 64-bit floating
// point and stored as a 32-bit float. For small whole bounds every step of that is exact, so
// the floor is the whole quotient lo + ((hi - lo + 1) x state) / 2^24, taken in integers.
inline float floorInRange(float lo, float hi, std::uint32_t state) {
    if (isSmallWhole(lo) && isSmallWhole(hi)) {
        const auto low = static_cast<std::int64_t>(lo);
        const std::int64_t span = static_cast<std::int64_t>(hi) - low + 1;
        return static_cast<float>(low + ((span * state) >> 24));
    }
    const double r = static_cast<double>(state) * 0x1p-24;
    const double low = lo;
    const double high = hi;
    return static_cast<float>(std::floor((high - low + 1.0) * r + low));
}

// A whole number from floor(lo) up to the largest whole number below hi + 1, reseeding the
// generator from the clock first. Bounds in the wrong order are exchanged in the caller's own
// variables. Defined here, as every picture of the game takes a few hundred of these.
inline float RandomBetween(Platform& platform, float& lo, float& hi) {
    Generator& generator = platform.generator;
    // reseed(clock reading widened to 64 bits), by the reading's seed word.
    generator.reseedWord(platform.time.clockSeedWord());
    generator.next();
    generator.reseed(tenTimesDraw(generator.state()));
    if (lo > hi) {
        std::swap(lo, hi);
    }
    generator.next();
    return floorInRange(lo, hi, generator.state());
}

// For bounds that are constants or computed values: nothing of the caller's can be exchanged.
inline float RandomBetween(Platform& platform, const float& lo, const float& hi) {
    float low = lo;
    float high = hi;
    return RandomBetween(platform, low, high);
}

}  // namespace zemrak
