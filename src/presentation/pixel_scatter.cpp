#include "presentation/pixel_scatter.hpp"

#include <array>
#include <span>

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
    // Setting a pixel draws no random number and reads no clock, so the draws of a group may all
    // come first, each exactly RandomBetween, on a copy of the generator that stays in a
    // register; then the pixels are set in their order.
    Generator generator = platform.generator;
    const RangePairTable& pairs = rangePairsNow(platform);
    const DrawRange xRange = scatter.xRange;
    const DrawRange yRange = scatter.yRange;
    const float xSign = scatter.xSign;
    const float ySign = scatter.ySign;
    std::array<PixelAt, 24> pixels;
    std::size_t count = 0;
    for (const char colour : scatter.colours) {
        const float x = baseX + xSign * drawInRange(generator, pairs, xRange);
        const float y = baseY + ySign * drawInRange(generator, pairs, yRange);
        pixels[count++] = {x, y, colourOf(colour)};
        if (count == pixels.size()) {
            platform.display.setPixels(pixels);
            count = 0;
        }
    }
    platform.generator = generator;
    platform.display.setPixels(std::span(pixels).first(count));
}

}  // namespace zemrak
