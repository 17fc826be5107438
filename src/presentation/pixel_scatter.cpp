#include "presentation/pixel_scatter.hpp"

#include <cstddef>
#include <cstring>

#include "core/game.hpp"
#include "core/random_between.hpp"
#include "platform/lanes.hpp"

namespace zemrak {

namespace {

// No larger than 2^21 either way: adding an exact offset, at most 2^20 + 1, keeps a coordinate
// within the 2^22 either way that pageOffsetsOf takes.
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
[[gnu::noinline]] void drawOneByOne(Generator& generator, const RangePairTable& pairs,
                                    Display::PixelRun& run, float baseX, float baseY,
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

// The pixels of groups worked out in lanes, waiting to be set in the order they were drawn:
// their offsets are all worked out before the first is set, so that the lanes of one group need
// not wait for the pixels of the one before.
class PendingPixels {
public:
    static constexpr std::size_t capacity = 64;

    bool hasRoomFor(std::size_t pixels) const { return count_ + pixels <= capacity; }
    // Room for the pixels' offsets, worked out four at a time, and their colours.
    std::int32_t* offsetsOfNext() { return offsets_.data() + count_; }
    // The group's colours are copied whole, a fixed length that needs no library call; those
    // past its pixels are overwritten by the next group's or never read.
    void add(const Scatter& scatter, std::size_t pixels) {
        std::memcpy(colours_.data() + count_, scatter.colourNumbers.data(), Scatter::maxInLanes);
        count_ += pixels;
    }
    void setAll(Display::PixelRun& run) {
        for (std::size_t pixel = 0; pixel < count_; ++pixel) {
            if (offsets_[pixel] >= 0) {
                run.setOnPage(offsets_[pixel], colours_[pixel]);
            }
        }
        count_ = 0;
    }
    std::size_t count() const { return count_; }

private:
    std::array<std::int32_t, capacity + laneCount / 2 - 1> offsets_;
    std::array<std::uint8_t, capacity + Scatter::maxInLanes> colours_;
    std::size_t count_ = 0;
};

// `count` groups around one base point, one after another: each the next one after `groups`
// (step 1) or the same one again (step 0). For most groups the draws are made first: they leave
// the states that follow one another in the table, x and y by turns, and the pixels' offsets are
// worked out from those together. Range draws keep the generator's low byte's parity and read
// no new clock, so one pairs table serves them all. On x86-64 built twice, for machines with
// AVX2 and for all others; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void scatterGroups(Platform& platform, float baseX, float baseY, const Scatter* groups,
                   std::size_t count, std::size_t step) {
    const RangePairTable& pairs = rangePairsNow(platform);
    Generator& generator = platform.generator;
    Display::PixelRun run(platform.display);
    PendingPixels pending;
    const bool nearTheScreen = isNearTheScreen(baseX) && isNearTheScreen(baseY);
    for (std::size_t group = 0; group < count; ++group) {
        const Scatter& scatter = groups[group * step];
        const std::size_t pixels = scatter.colours.size();
        if (!pending.hasRoomFor(pixels)) {
            pending.setAll(run);
        }
        if (!(scatter.inLanes && nearTheScreen &&
              run.hasRoomFor(static_cast<int>(pending.count() + pixels)))) {
            pending.setAll(run);
            drawOneByOne(generator, pairs, run, baseX, baseY, scatter);
            continue;
        }
        static_assert(2 * Scatter::maxInLanes <= RangePairTable::longestRun &&
                      Scatter::maxInLanes <= PendingPixels::capacity);
        const std::uint32_t* states = pairs.statesFrom(generator.lowByte());
        generator.drawRangePairs(pairs, 2 * static_cast<std::uint32_t>(pixels));
        pageOffsetsOfGroup(states, static_cast<std::uint32_t>(pixels), scatter.lanes, baseX, baseY,
                           pending.offsetsOfNext());
        pending.add(scatter, pixels);
    }
    pending.setAll(run);
}

}  // namespace

void scatterPixels(Game& game, float baseX, float baseY, const Scatter& scatter, int times) {
    scatterGroups(game.platform, baseX, baseY, &scatter, static_cast<std::size_t>(times), 0);
}

void scatterPixels(Game& game, float baseX, float baseY, std::span<const Scatter> groups) {
    scatterGroups(game.platform, baseX, baseY, groups.data(), groups.size(), 1);
}

}  // namespace zemrak
