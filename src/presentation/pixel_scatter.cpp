#include "presentation/pixel_scatter.hpp"

#include "core/game.hpp"
#include "core/random_between.hpp"
#include "platform/lanes.hpp"

namespace zemrak {

namespace {

// No larger than 2^21 either way: adding an exact offset, at most 2^20 + 1, keeps a coordinate
// where Display::PixelRun::setNear holds.
bool isNearTheScreen(float coordinate) {
    return coordinate >= -0x1p21f && coordinate <= 0x1p21f;
}

// The coordinates of a group's pixels, x and y by turns and rounded to whole pixels, from the
// states of its draws, eight at a time: base + sign x (low + (width x state) >> shift) in each
// lane, the same floats as one at a time. The states are read in whole lanes, up to seven past
// the last. On x86-64 built twice, for machines with AVX2 and for all others; the loader picks
// one.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void roundedCoordinates(const std::uint32_t* states, std::uint32_t count, const ScatterLanes& form,
                        float baseX, float baseY, std::int32_t* rounded) {
    Lanes widths;
    SignedLanes lows;
    FloatLanes signs;
    __builtin_memcpy(&widths, form.widths.data(), sizeof widths);
    __builtin_memcpy(&lows, form.lows.data(), sizeof lows);
    __builtin_memcpy(&signs, form.signs.data(), sizeof signs);
    const FloatLanes bases{baseX, baseY, baseX, baseY, baseX, baseY, baseX, baseY};
    for (std::uint32_t at = 0; at < count; at += laneCount) {
        Lanes lane;
        __builtin_memcpy(&lane, states + at, sizeof lane);
        const SignedLanes floors =
            lows + __builtin_convertvector((lane * widths) >> form.shift, SignedLanes);
        const FloatLanes coordinates = bases + signs * __builtin_convertvector(floors, FloatLanes);
        SignedLanes pixels;
        nearestPixels(coordinates, pixels);
        __builtin_memcpy(rounded + at, &pixels, sizeof pixels);
    }
}

// The draws and pixels of a group, a pixel at a time. Setting a pixel draws no random number
// and reads no clock, so the group's draws, each exactly RandomBetween, may be made before its
// pixels are set, or on a copy of the generator that stays in a register while the page is drawn
// on.
void drawAndSetPixels(Platform& platform, float baseX, float baseY, const Scatter& scatter) {
    const RangePairTable& pairs = rangePairsNow(platform);
    Display::PixelRun run(platform.display);
    const auto pixels = static_cast<std::uint32_t>(scatter.colours.size());
    if (scatter.lanes.fit && pixels > 0 && pixels <= Scatter::maxNumbered &&
        isNearTheScreen(baseX) && isNearTheScreen(baseY) &&
        run.hasRoomFor(static_cast<int>(pixels))) {
        // The draws, x and y by turns, leave the states that follow one another in the table.
        static_assert(2 * Scatter::maxNumbered <= RangePairTable::longestRun);
        const std::uint32_t* states = pairs.statesFrom(platform.generator.lowByte());
        platform.generator.drawRangePairs(pairs, 2 * pixels);
        std::array<std::int32_t, 2 * Scatter::maxNumbered> columnsAndRows;
        roundedCoordinates(states, 2 * pixels, scatter.lanes, baseX, baseY, columnsAndRows.data());
        const std::array<std::uint8_t, Scatter::maxNumbered> colours = scatter.colourNumbers;
        for (std::uint32_t pixel = 0; pixel < pixels; ++pixel) {
            run.setRounded(columnsAndRows[2 * pixel], columnsAndRows[2 * pixel + 1],
                           colours[pixel]);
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
