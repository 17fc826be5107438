#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "world/draw_range.hpp"

namespace zemrak {

struct Game;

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
          floors(xRange, yRange),
          inLanes(floors.holds && !colours.empty() && colours.size() <= maxInLanes) {
        for (std::size_t pixel = 0; pixel < colours.size() && pixel < maxInLanes; ++pixel) {
            // Only the low four bits, as setPixel takes them.
            colourNumbers[pixel] = static_cast<std::uint8_t>(colourOf(colours[pixel]) & 15U);
        }
    }

    // The colour number of a character of the notation.
    static constexpr std::uint8_t colourOf(char digit) {
        return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
    }
    // Groups with up to this many pixels whose floors have that form are worked out together,
    // with their colours' numbers at hand.
    static constexpr std::size_t maxInLanes = 32;

    float xSign;
    DrawRange xRange;  // RandomBetween(xLo, xHi), worked out once
    float ySign;
    DrawRange yRange;
    std::string_view colours;
    ShiftedFloors floors;
    bool inLanes;
    std::array<std::uint8_t, maxInLanes> colourNumbers{};
};

// The group around the base point, `times` times over, each time with draws of its own.
void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter, int times = 1);
// The groups around the base point, one after another.
void scatterPixels(Game& game, float baseX, float baseY, std::span<const Scatter> groups);

}  // namespace zemrak
