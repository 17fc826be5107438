#include "presentation/pixel_scatter.hpp"

#include "core/game.hpp"
#include "core/random_between.hpp"

namespace zemrak {

namespace {
int colourOf(char digit) {
    return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}

// The draws and pixels of a group, a pixel at a time; `allWhole` tells that both offsets' bounds
// are whole, so that the loop for most groups keeps no floating-point bounds alive.
template <bool allWhole>
void drawAndSetPixels(Platform& platform, float baseX, float baseY, const Scatter& scatter) {
    // Setting a pixel draws no random number and reads no clock, so the group's draws, each
    // exactly RandomBetween, may be made on a copy of the generator that stays in a register
    // while the page is drawn on.
    Generator generator = platform.generator;
    const RangePairTable& pairs = rangePairsNow(platform);
    const DrawRange xRange = scatter.xRange;
    const DrawRange yRange = scatter.yRange;
    const float xSign = scatter.xSign;
    const float ySign = scatter.ySign;
    const auto draw = [&](const DrawRange& range) {
        const std::uint32_t state = drawTwiceFromClock(generator, pairs);
        return allWhole ? range.wholeFloorAt(state) : range.floorAt(state);
    };
    Display::PixelRun run(platform.display);
    for (const char colour : scatter.colours) {
        const float x = baseX + xSign * draw(xRange);
        const float y = baseY + ySign * draw(yRange);
        run.set(x, y, colourOf(colour));
    }
    platform.generator = generator;
}

}  // namespace

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter) {
    if (scatter.xRange.whole() && scatter.yRange.whole()) {
        drawAndSetPixels<true>(game.platform, baseX, baseY, scatter);
    } else {
        drawAndSetPixels<false>(game.platform, baseX, baseY, scatter);
    }
}

}  // namespace zemrak
