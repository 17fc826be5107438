#pragma once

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
        : xSign(xSign), xRange(xLo, xHi), ySign(ySign), yRange(yLo, yHi), colours(colours) {}

    float xSign;
    DrawRange xRange;  // RandomBetween(xLo, xHi), worked out once
    float ySign;
    DrawRange yRange;
    std::string_view colours;
};

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter);

}  // namespace zemrak
