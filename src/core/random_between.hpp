#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/platform.hpp"

namespace zemrak {

// flip ? whenSet : whenClear, for a flip that is a fresh random draw: looked up instead of
// branched on, since a branch on a coin flip is mispredicted half the time.
constexpr bool chosen(bool flip, bool whenSet, bool whenClear) {
    const std::array<bool, 2> choices{whenClear, whenSet};
    return choices[flip ? 1 : 0];
}

// True for a whole number no larger than 2^20 either way.
constexpr bool isSmallWhole(float value) {
    return value >= -0x1p20f && value <= 0x1p20f &&
           static_cast<float>(static_cast<std::int32_t>(value)) == value;
}

// The last step of a draw, floor((hi - lo + 1) x r + lo) for r = state / 2^24, computed in
// 64-bit floating point and stored as a 32-bit float, with what depends on the bounds alone
// worked out once: a group of effect pixels makes dozens of draws between the same bounds.
// Bounds in the wrong order are exchanged first, as RandomBetween exchanges them.
class DrawRange {
public:
    constexpr DrawRange(float lo, float hi) {
        if (lo > hi) {
            std::swap(lo, hi);
        }
        whole_ = isSmallWhole(lo) && isSmallWhole(hi);
        const double low = lo;
        const double high = hi;
        low_ = low;
        width_ = high - low + 1.0;
        if (whole_) {
            wholeLow_ = static_cast<std::int64_t>(lo);
            wholeWidth_ = static_cast<std::int64_t>(hi) - wholeLow_ + 1;
        }
    }

    float floorAt(std::uint32_t state) const {
        if (whole_) [[likely]] {
            return wholeFloorAt(state);
        }
        const double r = static_cast<double>(state) * 0x1p-24;
        return static_cast<float>(std::floor(width_ * r + low_));
    }

    // True when both bounds are small whole numbers.
    bool whole() const { return whole_; }
    // floorAt(state) for whole bounds: every step above is exact for them, so the floor is the
    // whole quotient lo + ((hi - lo + 1) x state) / 2^24, taken in integers.
    float wholeFloorAt(std::uint32_t state) const {
        return static_cast<float>(wholeLow_ + ((wholeWidth_ * state) >> 24));
    }

private:
    bool whole_ = false;
    double low_ = 0;
    double width_ = 0;  // hi - lo + 1
    std::int64_t wholeLow_ = 0;
    std::int64_t wholeWidth_ = 0;
};

// The generator's part of a draw: reseed from the clock reading widened to 64 bits (given by its
// seed word), draw r1, reseed from 10 x r1, draw r2; the state afterwards is r2 x 2^24. The
// pairs table is the one for the clock reading's seed word.
inline std::uint32_t drawTwiceFromClock(Generator& generator, const RangePairTable& pairs) {
    return generator.drawRangePair(pairs);
}

// The pairs table for the clock reading now and the generator's low byte.
inline const RangePairTable& rangePairsNow(Platform& platform) {
    return platform.rangePairs.forWord(platform.time.clockSeedWord(), platform.generator.lowByte());
}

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

// RandomBetween between the range's bounds, on this generator, at the clock reading whose
// pairs table this is.
inline float drawInRange(Generator& generator, const RangePairTable& pairs,
                         const DrawRange& range) {
    return range.floorAt(drawTwiceFromClock(generator, pairs));
}

}  // namespace zemrak
