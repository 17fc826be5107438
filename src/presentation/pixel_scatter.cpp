#include "presentation/pixel_scatter.hpp"

#include "core/game.hpp"
#include "core/random_between.hpp"

namespace zemrak {

namespace {
int colourOf(char digit) {
    return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}
}  // namespace

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter) {
    Platform& platform = game.platform;
    for (const char colour : scatter.colours) {
        const float x = baseX + scatter.xSign * RandomBetween(platform, scatter.xLo, scatter.xHi);
        const float y = baseY + scatter.ySign * RandomBetween(platform, scatter.yLo, scatter.yHi);
        platform.display.setPixel(x, y, colourOf(colour));
    }
}

}  // namespace zemrak
