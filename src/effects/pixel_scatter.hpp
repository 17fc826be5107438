#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/lanes.hpp"
#include "world/draw_range.hpp"

namespace zemrak {

struct Game;

// A group's two offsets as eight lanes at a time work them out, x and y by turns as the draws
// come: the floor is low + (width x state) >> shift, with width x state below 2^32, and the
// coordinate base + sign x floor. That holds for exact bounds whose lower one is whole and whose
// width is at most 256 units: the floor's formula is then low + (W x state) / 2^(24 + bits), the
// shift the larger of the two offsets' and W widened to it.
struct ScatterLanes {
    static constexpr std::int64_t widestUnits = 256;

    constexpr ScatterLanes(float xSign, const DrawRange& x, float ySign, const DrawRange& y) {
        if (!(fits(x) && fits(y))) {
            return;
        }
        const int bits = std::max(x.fractionBits(), y.fractionBits());
        const std::int64_t xWidth = x.unitWidth() << (bits - x.fractionBits());
        const std::int64_t yWidth = y.unitWidth() << (bits - y.fractionBits());
        if (xWidth > widestUnits || yWidth > widestUnits) {
            return;
        }
        fit = true;
        shift = static_cast<std::uint32_t>(24 + bits);
        for (std::size_t lane = 0; lane < widths.size(); lane += 2) {
            widths[lane] = static_cast<std::uint32_t>(xWidth);
            widths[lane + 1] = static_cast<std::uint32_t>(yWidth);
            lows[lane] = static_cast<std::int32_t>(x.low());
            lows[lane + 1] = static_cast<std::int32_t>(y.low());
            signs[lane] = xSign;
            signs[lane + 1] = ySign;
        }
    }

    bool fit = false;
    std::uint32_t shift = 0;
    std::array<std::uint32_t, laneCount> widths{};
    std::array<std::int32_t, laneCount> lows{};
    std::array<float, laneCount> signs{};

private:
    static constexpr bool fits(const DrawRange& range) {
        return range.exact() && isSmallWhole(range.low());
    }
};

// A group of effect pixels scattered around a base point: for each pixel an x offset is drawn
// first, then a y offset, then the pixel is set. Each offset is added (sign +1) or taken away
// (sign -1). Colours are written one character per pixel in drawing order, as in the sprite
// art: 1-9 for colours 1-9, A-F for 10-15.
struct Scatter {
    constexpr Scatter(float xSign, float xLo, float xHi, float ySign, float yLo, float yHi,
                      std::string_view colours)
        : xSign(xSign),
          xRange(xLo, xHi),
          ySign(ySign),
          yRange(yLo, yHi),
          colours(colours),
          lanes(xSign, xRange, ySign, yRange),
          inLanes(lanes.fit && !colours.empty() && colours.size() <= maxInLanes) {
        for (std::size_t pixel = 0; pixel < colours.size() && pixel < maxInLanes; ++pixel) {
            // Only the low four bits, as setPixel takes them.
            colourNumbers[pixel] = static_cast<std::uint8_t>(colourOf(colours[pixel]) & 15U);
        }
    }

    // The colour number of a character of the notation.
    static constexpr std::uint8_t colourOf(char digit) {
        return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
    }
    // Groups with up to this many pixels, whose offsets have the form of ScatterLanes, are
    // worked out in lanes, with their colours' numbers at hand.
    static constexpr std::size_t maxInLanes = 32;

    float xSign;
    DrawRange xRange;  // RandomBetween(xLo, xHi), worked out once
    float ySign;
    DrawRange yRange;
    std::string_view colours;
    ScatterLanes lanes;
    bool inLanes;
    std::array<std::uint8_t, maxInLanes> colourNumbers{};
};

// The group around the base point, `times` times over, each time with draws of its own.
void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter, int times = 1);
// The groups around the base point, one after another.
void scatterPixels(Game& game, float baseX, float baseY, std::span<const Scatter> groups);

}  // namespace zemrak
