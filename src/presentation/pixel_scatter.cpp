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

// The page offsets of a group's pixels, from the states of its draws, x and y by turns, eight at
// a time: base + sign x (low + (width x state) >> shift) in each lane, the same floats as one at
// a time, then where each pixel lands on the page, -1 for those off the screen. The states are
// read in whole lanes, up to seven past the last.
[[gnu::always_inline]] inline void pageOffsetsOfGroup(const std::uint32_t* states,
                                                      std::uint32_t pixels,
                                                      const ScatterLanes& form, float baseX,
                                                      float baseY, std::int32_t* offsets) {
    Lanes widths;
    SignedLanes lows;
    FloatLanes signs;
    __builtin_memcpy(&widths, form.widths.data(), sizeof widths);
    __builtin_memcpy(&lows, form.lows.data(), sizeof lows);
    __builtin_memcpy(&signs, form.signs.data(), sizeof signs);
    const FloatLanes bases{baseX, baseY, baseX, baseY, baseX, baseY, baseX, baseY};
    constexpr std::uint32_t pixelsPerLanes = laneCount / 2;
    for (std::uint32_t pixel = 0; pixel < pixels; pixel += pixelsPerLanes) {
        Lanes lane;
        __builtin_memcpy(&lane, states + 2 * pixel, sizeof lane);
        const SignedLanes floors =
            lows + __builtin_convertvector((lane * widths) >> form.shift, SignedLanes);
        const FloatLanes coordinates = bases + signs * __builtin_convertvector(floors, FloatLanes);
        pageOffsetsOf(coordinates, offsets + pixel);
    }
}

// The draws and pixels of a group a pixel at a time, for any group: each draw is exactly
// RandomBetween, made on a copy of the generator that stays in a register while the page is
// drawn on, since setting a pixel draws no random number and reads no clock.
[[gnu::noinline]] void drawAndSetPixelsOneByOne(Platform& platform, float baseX, float baseY,
                                                const Scatter& scatter) {
    const RangePairTable& pairs = rangePairsNow(platform);
    Display::PixelRun run(platform.display);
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

// For most groups the draws are made first: they leave the states that follow one another in
// the table, x and y by turns, and the pixels' offsets are worked out from those together. On
// x86-64 built twice, for machines with AVX2 and for all others; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter) {
    Platform& platform = game.platform;
    const auto pixels = static_cast<std::uint32_t>(scatter.colours.size());
    if (!(scatter.inLanes && isNearTheScreen(baseX) && isNearTheScreen(baseY))) {
        drawAndSetPixelsOneByOne(platform, baseX, baseY, scatter);
        return;
    }
    const RangePairTable& pairs = rangePairsNow(platform);
    Display::PixelRun run(platform.display);
    if (!run.hasRoomFor(static_cast<int>(pixels))) {
        drawAndSetPixelsOneByOne(platform, baseX, baseY, scatter);
        return;
    }
    static_assert(2 * Scatter::maxInLanes <= RangePairTable::longestRun);
    const std::uint32_t* states = pairs.statesFrom(platform.generator.lowByte());
    platform.generator.drawRangePairs(pairs, 2 * pixels);
    std::array<std::int32_t, Scatter::maxInLanes> offsets;
    static_assert(Scatter::maxInLanes % (laneCount / 2) == 0);
    pageOffsetsOfGroup(states, pixels, scatter.lanes, baseX, baseY, offsets.data());
    const std::uint8_t* colours = scatter.colourNumbers.data();
    for (std::uint32_t pixel = 0; pixel < pixels; ++pixel) {
        if (offsets[pixel] >= 0) {
            run.setOnPage(offsets[pixel], colours[pixel]);
        }
    }
}

}  // namespace zemrak
