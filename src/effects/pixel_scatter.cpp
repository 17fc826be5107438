#include "effects/pixel_scatter.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/built_for_avx2.hpp"
#include "platform/display_pixel_run.hpp"
#include "platform/lanes.hpp"
#include "world/draw_range.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// No larger than 2^21 either way: adding an exact offset, at most 2^20 + 1, keeps a coordinate
// within the 2^22 either way that pageOffsetsOf takes.
bool isNearTheScreen(float coordinate) {
    return coordinate >= -0x1p21f && coordinate <= 0x1p21f;
}

// The lanes x, y, x, y and so on: the pair taken as one 64-bit number, repeated.
template <typename Number, typename Vector>
[[gnu::always_inline]] inline void spreadPairs(Number x, Number y, Vector& lanes) {
    static_assert(sizeof(Number) == 4 && sizeof(Vector) == 4 * laneCount);
    using PairLanes = std::uint64_t __attribute__((vector_size(4 * laneCount)));
    const std::array<Number, 2> pair{x, y};
    std::uint64_t both;
    __builtin_memcpy(&both, pair.data(), sizeof both);
    const PairLanes repeated{both, both, both, both};
    __builtin_memcpy(&lanes, &repeated, sizeof lanes);
}

// The page offsets of a group's pixels, from the states of its draws, x and y by turns, eight at
// a time: base + sign x (low + (width x state) >> shift) in each lane, the same floats as one at
// a time, then where each pixel lands on the page, -1 for those off the screen. The states are
// read in whole lanes, up to seven past the last.
[[gnu::always_inline]] inline void pageOffsetsOfGroup(const std::uint32_t* states,
                                                      std::uint32_t pixels, const Scatter& scatter,
                                                      float baseX, float baseY,
                                                      std::int32_t* offsets) {
    const ShiftedFloors& form = scatter.floors;
    Lanes widths;
    SignedLanes lows;
    FloatLanes signs;
    spreadPairs(form.xWidth, form.yWidth, widths);
    spreadPairs(form.xLow, form.yLow, lows);
    spreadPairs(scatter.xSign, scatter.ySign, signs);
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
[[gnu::noinline]] void drawOneByOne(Generator& generator, const RangePairTable& pairs,
                                    PixelRun& run, float baseX, float baseY,
                                    const Scatter& scatter) {
    Generator copy = generator;
    const DrawRange xRange = scatter.xRange;
    const DrawRange yRange = scatter.yRange;
    for (const char colour : scatter.colours) {
        const float x = baseX + scatter.xSign * drawInRange(copy, pairs, xRange);
        const float y = baseY + scatter.ySign * drawInRange(copy, pairs, yRange);
        run.set(x, y, Scatter::colourOf(colour));
    }
    generator = copy;
}

// A call's pixels are worked out in lanes when every one of its groups can be and they are no
// more than this: all their offsets are worked out before the first is set, so that the lanes
// of one group need not wait for the pixels of the one before.
constexpr std::size_t mostPixelsInLanes = 128;

// The pixels of `count` groups, each the next one after `groups` (step 1) or the same one again
// (step 0); 0 when one of them is not worked out in lanes, or they are more than that.
std::size_t pixelsInLanes(const Scatter* groups, std::size_t count, std::size_t step) {
    std::size_t pixels = 0;
    for (std::size_t group = 0; group < count && pixels <= mostPixelsInLanes; ++group) {
        const Scatter& scatter = groups[group * step];
        if (!scatter.inLanes) {
            return 0;
        }
        pixels += scatter.colours.size();
    }
    return pixels <= mostPixelsInLanes ? pixels : 0;
}

// `count` groups around one base point, one after another: each the next one after `groups`
// (step 1) or the same one again (step 0). Where every group is worked out in lanes, the draws
// are made first: range draws keep the generator's low byte's parity and read no new clock, so
// one pairs table holds the states they leave, x and y by turns, the groups' one after
// another from the low byte's place in its cycle on.
ZEMRAK_BUILT_FOR_AVX2_AND_OTHERS
void scatterGroups(Platform& platform, float baseX, float baseY, const Scatter* groups,
                   std::size_t count, std::size_t step) {
    const RangePairTable& pairs = rangePairsNow(platform);
    Generator& generator = platform.generator;
    PixelRun run(platform.display);
    const std::size_t pixels = pixelsInLanes(groups, count, step);
    if (pixels == 0 || !(isNearTheScreen(baseX) && isNearTheScreen(baseY)) ||
        !run.hasRoomFor(static_cast<int>(pixels))) {
        for (std::size_t group = 0; group < count; ++group) {
            drawOneByOne(generator, pairs, run, baseX, baseY, groups[group * step]);
        }
        return;
    }
    static_assert(2 * Scatter::maxInLanes <= RangePairTable::longestRun);
    std::array<std::int32_t, mostPixelsInLanes + laneCount / 2 - 1> offsets;
    std::array<std::uint8_t, mostPixelsInLanes + Scatter::maxInLanes> colours;
    const std::uint32_t parity = generator.lowByte() & 1U;
    std::uint32_t position = RangePairTable::positionOf(generator.lowByte());
    std::uint32_t lastState = 0;
    std::size_t worked = 0;
    for (std::size_t group = 0; group < count; ++group) {
        const Scatter& scatter = groups[group * step];
        const auto groupPixels = static_cast<std::uint32_t>(scatter.colours.size());
        const std::uint32_t* states = pairs.statesAt(parity, position);
        pageOffsetsOfGroup(states, groupPixels, scatter, baseX, baseY, offsets.data() + worked);
        // Copied whole, a fixed length that needs no library call; the colours past the group's
        // pixels are overwritten by the next group's or never read.
        std::memcpy(colours.data() + worked, scatter.colourNumbers.data(), Scatter::maxInLanes);
        lastState = states[2 * groupPixels - 1];
        position = (position + 2 * groupPixels) % RangePairTable::cycleLength;
        worked += groupPixels;
    }
    // The state the last draw leaves; its low byte is the one the draws have moved on to.
    generator.setState(lastState);
    // Whatever the last group's lanes left past its pixels, the offsets go on in fours.
    std::fill_n(offsets.data() + pixels, laneCount / 2 - 1, -1);
    run.setAllOnPage(offsets.data(), colours.data(), static_cast<int>(pixels));
}

}  // namespace

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter, int times) {
    scatterGroups(game.platform, baseX, baseY, &scatter, static_cast<std::size_t>(times), 0);
}

void scatterPixels(Game& game, float baseX, float baseY, std::span<const Scatter> groups) {
    scatterGroups(game.platform, baseX, baseY, groups.data(), groups.size(), 1);
}

}  // namespace zemrak
