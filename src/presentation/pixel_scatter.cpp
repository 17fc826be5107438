#include "presentation/pixel_scatter.hpp"

#include "core/game.hpp"
#include "core/random_between.hpp"

namespace zemrak {

namespace {

// No larger than 2^21 either way: adding an exact offset, at most 2^20 + 1, keeps a coordinate
// where Display::PixelRun::setNear holds.
bool isNearTheScreen(float coordinate) {
    return coordinate >= -0x1p21f && coordinate <= 0x1p21f;
}

// The draws and pixels of a group, a pixel at a time. Setting a pixel draws no random number
// and reads no clock, so the group's draws, each exactly RandomBetween, may be made before its
// pixels are set, or on a copy of the generator that stays in a register while the page is drawn
// on.
void drawAndSetPixels(Platform& platform, float baseX, float baseY, const Scatter& scatter) {
    const RangePairTable& pairs = rangePairsNow(platform);
    Display::PixelRun run(platform.display);
    const auto pixels = static_cast<std::uint32_t>(scatter.colours.size());
    if (scatter.exact && pixels > 0 && pixels <= Scatter::maxNumbered &&
        2 * pixels <= RangePairTable::longestRun && isNearTheScreen(baseX) &&
        isNearTheScreen(baseY) && run.hasRoomFor(static_cast<int>(pixels))) {
        // The draws, x and y by turns, leave the states that follow one another in the table.
        const std::uint32_t* states = pairs.statesFrom(platform.generator.lowByte());
        platform.generator.drawRangePairs(pairs, 2 * pixels);
        // baseX + xSign x RandomBetween(xLo, xHi), the product taken in whole numbers: the sum
        // is the same float.
        const ExactFloor xOffset = scatter.xOffset;
        const ExactFloor yOffset = scatter.yOffset;
        const std::array<std::uint8_t, Scatter::maxNumbered> colours = scatter.colourNumbers;
        for (std::uint32_t pixel = 0; pixel < pixels; ++pixel) {
            const float x = baseX + static_cast<float>(xOffset.at(states[2 * pixel]));
            const float y = baseY + static_cast<float>(yOffset.at(states[2 * pixel + 1]));
            run.setNear(x, y, colours[pixel]);
        }
        return;
    }
    Generator generator = platform.generator;
    const DrawRange xRange = scatter.xRange;
    const DrawRange yRange = scatter.yRange;
    for (const char colour : scatter.colours) {
        const float x = baseX + scatter.xSign * drawInRange(generator, pairs, xRange);
        const float y = baseY + scatter.ySign * drawInRange(generator, pairs, yRange);
        run.set(x, y, Scatter::colourOf(colour));
    }
    platform.generator = generator;
}

}  // namespace

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter) {
    drawAndSetPixels(game.platform, baseX, baseY, scatter);
}

}  // namespace zemrak
