#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/random_between.hpp"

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
          exact(xRange.exact() && yRange.exact() && isUnit(xSign) && isUnit(ySign)),
          xOffset(signedFloor(xSign, xRange)),
          yOffset(signedFloor(ySign, yRange)) {
        for (std::size_t pixel = 0; pixel < colours.size() && pixel < maxNumbered; ++pixel) {
            colourNumbers[pixel] = colourOf(colours[pixel]);
        }
    }

    // The colour number of a character of the notation.
    static constexpr std::uint8_t colourOf(char digit) {
        return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
    }
    // Groups with up to this many pixels have their colours' numbers at hand.
    static constexpr std::size_t maxNumbered = 32;

    float xSign;
    DrawRange xRange;  // RandomBetween(xLo, xHi), worked out once
    float ySign;
    DrawRange yRange;
    std::string_view colours;
    // Both offsets, sign included, as whole-number formulas of the draw's state: sign x floor
    // is -floor or floor, a whole number as exact as the floor.
    bool exact;
    ExactFloor xOffset;
    ExactFloor yOffset;
    std::array<std::uint8_t, maxNumbered> colourNumbers{};

private:
    static constexpr bool isUnit(float sign) { return sign == 1 || sign == -1; }
    static constexpr ExactFloor signedFloor(float sign, const DrawRange& range) {
        return sign < 0 ? range.exactFloor().negated() : range.exactFloor();
    }
};

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter);

}  // namespace zemrak
