#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/platform.hpp"

namespace zemrak {

// True for a whole number no larger than 2^20 either way.
constexpr bool isSmallWhole(float value) {
    return value >= -0x1p20f && value <= 0x1p20f &&
           static_cast<float>(static_cast<std::int32_t>(value)) == value;
}

// A draw's floor as a whole-number formula of the state: (scale x state + offset) / 2^32,
// rounded toward minus infinity, for a scale and an offset no larger than 2^30 and 2^52 either
// way.
struct ExactFloor {
    static constexpr int shift = 32;

    std::int64_t scale = 0;
    std::int64_t offset = 0;

    constexpr std::int64_t at(std::uint32_t state) const {
        return (scale * static_cast<std::int64_t>(state) + offset) >> shift;
    }
};

// The last step of a draw, floor((hi - lo + 1) x r + lo) for r = state / 2^24, computed in
// 64-bit floating point and stored as a 32-bit float, with what depends on the bounds alone
// worked out once: a group of effect pixels makes dozens of draws between the same bounds.
// Bounds in the wrong order are exchanged first, as RandomBetween exchanges them.
class DrawRange {
public:
    // Bounds that are whole numbers of 2^-fractionBits for up to this many fraction bits, and no
    // larger than 2^20 of those, have an exact whole-number floor.
    static constexpr int maxFractionBits = 8;

    constexpr DrawRange(float lo, float hi) {
        if (lo > hi) {
            std::swap(lo, hi);
        }
        const double low = lo;
        const double high = hi;
        low_ = low;
        width_ = high - low + 1.0;
        if (isSmallWhole(lo) && isSmallWhole(hi)) [[likely]] {
            exact_ = true;
            exactFloor_ = exactFloorOf(lo, hi, 0);
        } else {
            findFractionBits(lo, hi);
        }
    }

    float floorAt(std::uint32_t state) const {
        if (exact_) [[likely]] {
            return exactFloorAt(state);
        }
        const double r = static_cast<double>(state) * 0x1p-24;
        return static_cast<float>(std::floor(width_ * r + low_));
    }

    // True when the floor has an exact whole-number formula.
    constexpr bool exact() const { return exact_; }
    // floorAt(state) for an exact range.
    float exactFloorAt(std::uint32_t state) const {
        return static_cast<float>(exactFloor_.at(state));
    }
    // For an exact range, the bounds' fraction bits and hi - lo + 1 in units of them.
    constexpr int fractionBits() const { return fractionBits_; }
    constexpr std::int64_t unitWidth() const {
        return exactFloor_.scale >> (ExactFloor::shift - 24 - fractionBits_);
    }
    // The lower bound, after the exchange.
    constexpr float low() const { return static_cast<float>(low_); }

private:
    // With the bounds L and H units of 2^-bits, the sum above is (W x state + L x 2^24) /
    // 2^(24 + bits) for W = H - L + 2^bits, every step of it exact in 64-bit floating point, so
    // its floor is that quotient taken in integers, here widened to the shift of 32 bits.
    static constexpr ExactFloor exactFloorOf(float lowUnits, float highUnits, int bits) {
        const auto lowWhole = static_cast<std::int64_t>(lowUnits);
        const auto highWhole = static_cast<std::int64_t>(highUnits);
        const std::int64_t widening = std::int64_t{1} << (ExactFloor::shift - 24 - bits);
        return {(highWhole - lowWhole + (std::int64_t{1} << bits)) * widening,
                lowWhole * (std::int64_t{1} << 24) * widening};
    }

    // Bounds that are not whole may still be whole in halves, quarters and so on.
    constexpr void findFractionBits(float lo, float hi) {
        for (int bits = 1; bits <= maxFractionBits && !exact_; ++bits) {
            const auto unit = static_cast<float>(1 << bits);
            if (isSmallWhole(lo * unit) && isSmallWhole(hi * unit)) {
                exact_ = true;
                fractionBits_ = bits;
                exactFloor_ = exactFloorOf(lo * unit, hi * unit, bits);
            }
        }
    }

    bool exact_ = false;
    int fractionBits_ = 0;
    double low_ = 0;
    double width_ = 0;  // hi - lo + 1
    ExactFloor exactFloor_;
};

// The floors of two ranges' draws, an x and a y offset, as low + (width x state) >> shift, with
// one shift for both: the form in which the offsets of many pixels are worked out together. It
// holds for exact bounds whose lower one is whole and whose width is at most 256 units, so that
// width x state stays below 2^32: the floor is then low + (W x state) / 2^(24 + bits), the shift
// the larger of the two offsets' and W widened to it.
struct ShiftedFloors {
    static constexpr std::int64_t widestUnits = 256;

    constexpr ShiftedFloors(const DrawRange& x, const DrawRange& y) {
        if (!(fits(x) && fits(y))) {
            return;
        }
        const int bits = std::max(x.fractionBits(), y.fractionBits());
        const std::int64_t xUnits = x.unitWidth() << (bits - x.fractionBits());
        const std::int64_t yUnits = y.unitWidth() << (bits - y.fractionBits());
        if (xUnits > widestUnits || yUnits > widestUnits) {
            return;
        }
        holds = true;
        shift = static_cast<std::uint32_t>(24 + bits);
        xWidth = static_cast<std::uint32_t>(xUnits);
        yWidth = static_cast<std::uint32_t>(yUnits);
        xLow = static_cast<std::int32_t>(x.low());
        yLow = static_cast<std::int32_t>(y.low());
    }

    bool holds = false;
    std::uint32_t shift = 0;
    std::uint32_t xWidth = 0;
    std::uint32_t yWidth = 0;
    std::int32_t xLow = 0;
    std::int32_t yLow = 0;

private:
    static constexpr bool fits(const DrawRange& range) {
        return range.exact() && isSmallWhole(range.low());
    }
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

// RandomBetween between the range's bounds, on this generator, at the clock reading whose
// pairs table this is.
inline float drawInRange(Generator& generator, const RangePairTable& pairs,
                         const DrawRange& range) {
    return range.floorAt(drawTwiceFromClock(generator, pairs));
}

}  // namespace zemrak
