#include "presentation/pixel_scatter.hpp"

#include <array>

#include "core/game.hpp"
#include "core/random_between.hpp"

namespace zemrak {

namespace {

// The colour number of each character of the art's notation from '0' to 'F', looked up.
constexpr std::array<std::uint8_t, 'F' - '0' + 1> coloursOfDigits = [] {
    std::array<std::uint8_t, 'F' - '0' + 1> colours{};
    for (char digit = '0'; digit <= 'F'; ++digit) {
        const int colour = digit <= '9' ? digit - '0' : digit - 'A' + 10;
        colours[static_cast<std::size_t>(digit - '0')] = static_cast<std::uint8_t>(colour);
    }
    return colours;
}();

int colourOf(char digit) {
    return coloursOfDigits[static_cast<std::size_t>(digit - '0')];
}

// No larger than 2^21 either way: adding an exact offset, at most 2^20 + 1, keeps a coordinate
// where Display::PixelRun::setNear holds.
bool isNearTheScreen(float coordinate) {
    return coordinate >= -0x1p21f && coordinate <= 0x1p21f;
}

// The draws and pixels of a group, a pixel at a time. Setting a pixel draws no random number
// and reads no clock, so the group's draws, each exactly RandomBetween, may be made on a copy of
// the generator that stays in a register while the page is drawn on.
void drawAndSetPixels(Platform& platform, float baseX, float baseY, const Scatter& scatter) {
    Generator generator = platform.generator;
    const RangePairTable& pairs = rangePairsNow(platform);
    Display::PixelRun run(platform.display);
    if (scatter.exact && isNearTheScreen(baseX) && isNearTheScreen(baseY) &&
        run.hasRoomFor(static_cast<int>(scatter.colours.size()))) {
        // baseX + xSign x RandomBetween(xLo, xHi), the product taken in whole numbers: the sum
        // is the same float.
        const ExactFloor xOffset = scatter.xOffset;
        const ExactFloor yOffset = scatter.yOffset;
        for (const char colour : scatter.colours) {
            const float x =
                baseX + static_cast<float>(xOffset.at(drawTwiceFromClock(generator, pairs)));
            const float y =
                baseY + static_cast<float>(yOffset.at(drawTwiceFromClock(generator, pairs)));
            run.setNear(x, y, colourOf(colour));
        }
    } else {
        const DrawRange xRange = scatter.xRange;
        const DrawRange yRange = scatter.yRange;
        for (const char colour : scatter.colours) {
            const float x = baseX + scatter.xSign * drawInRange(generator, pairs, xRange);
            const float y = baseY + scatter.ySign * drawInRange(generator, pairs, yRange);
            run.set(x, y, colourOf(colour));
        }
    }
    platform.generator = generator;
}

}  // namespace

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter) {
    drawAndSetPixels(game.platform, baseX, baseY, scatter);
}

}  // namespace zemrak
