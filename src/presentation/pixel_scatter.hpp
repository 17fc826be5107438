#pragma once

#include <string_view>

namespace zemrak {

struct Game;

// A group of effect pixels scattered around a base point: for each pixel an x offset is drawn
// first, then a y offset, then the pixel is set. Each offset is added (sign +1) or taken away
// (sign -1). Colours are written one character per pixel in drawing order, as in the sprite
// art: 1-9 for colours 1-9, A-F for 10-15.
struct Scatter {
    float xSign;
    float xLo;
    float xHi;
    float ySign;
    float yLo;
    float yHi;
    std::string_view colours;
};

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter);

}  // namespace zemrak
