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
    // Setting a pixel draws no random number and reads no clock, so the group's draws, each
    // exactly RandomBetween, may be made on a copy of the generator that stays in a register
    // while the page is drawn on.
    Generator generator = platform.generator;
    const RangePairTable& pairs = rangePairsNow(platform);
    const DrawRange xRange = scatter.xRange;
    const DrawRange yRange = scatter.yRange;
    const float xSign = scatter.xSign;
    const float ySign = scatter.ySign;
    Display::PixelRun run(platform.display);
    for (const char colour : scatter.colours) {
        const float x = baseX + xSign * drawInRange(generator, pairs, xRange);
        const float y = baseY + ySign * drawInRange(generator, pairs, yRange);
        run.set(x, y, colourOf(colour));
    }
    platform.generator = generator;
}

}  // namespace zemrak
