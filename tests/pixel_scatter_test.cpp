#include "effects/pixel_scatter.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "scenario.hpp"
#include "world/random_between.hpp"

namespace zemrak {
namespace {

using testing::Scenario;

constexpr std::string_view colours = "123456789A";
constexpr Scatter group{-1, 0, 4, +1, 0, 4, colours};

// The same pixels as a group drawn `times` over, from the plain rule: an x offset, a y offset,
// then the pixel, one pixel after another.
void drawPlainly(Game& game, float baseX, float baseY, int times) {
    for (int time = 0; time < times; ++time) {
        for (const char colour : colours) {
            const float x = baseX - RandomBetween(game.platform, 0.0f, 4.0f);
            const float y = baseY + RandomBetween(game.platform, 0.0f, 4.0f);
            game.platform.display.setPixel(x, y, Scatter::colourOf(colour));
        }
    }
}

int differingPixels(const Page& one, const Page& other) {
    int differing = 0;
    for (std::size_t pixel = 0; pixel < one.size(); ++pixel) {
        differing += one[pixel] != other[pixel] ? 1 : 0;
    }
    return differing;
}

// Calls of many groups each, on one small patch, so that later pixels cover earlier ones: calls
// whose groups are all worked out before any pixel is set, calls with more pixels than a page's
// list of them holds, that list running out in the middle of a call, and groups near the edges,
// where some pixels fall off the screen. Clearing the page afterwards must leave none of them.
TEST(PixelScatter, GroupsDrawnInOneCallMatchThePixelsDrawnOneByOne) {
    struct Case {
        std::vector<int> timesOfCalls;
        float baseX;
        float baseY;
    };
    const Case cases[] = {{{1}, 100, 100},     {{7}, 100, 100},     {{15}, 100, 100},
                          {{10, 3}, 100, 100}, {{2, 12}, 100, 100}, {{10}, 2, 197},
                          {{20}, 319, 0}};
    for (const Case& c : cases) {
        Scenario grouped;
        Scenario plain;
        for (const int times : c.timesOfCalls) {
            scatterPixels(grouped.game(), c.baseX, c.baseY, group, times);
            drawPlainly(plain.game(), c.baseX, c.baseY, times);
        }
        Display& display = grouped.game().platform.display;
        EXPECT_EQ(
            differingPixels(display.drawingPage(), plain.game().platform.display.drawingPage()), 0)
            << c.timesOfCalls.front() << " groups first, at " << c.baseX << "," << c.baseY;
        EXPECT_EQ(grouped.game().platform.generator.state(),
                  plain.game().platform.generator.state());
        display.clear();
        EXPECT_EQ(differingPixels(display.drawingPage(), Page{}), 0) << "left after clearing";
    }
}

}  // namespace
}  // namespace zemrak
