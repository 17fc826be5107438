#include "hosts/web/sound_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace zemrak {
namespace {

constexpr std::size_t blockSamples = 1024;
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
// Two milliseconds at 48 kHz: how far a block ends before the moment it is asked for.
constexpr std::int64_t safetySamples = 96;

using Block = std::array<std::int16_t, blockSamples>;

// The first moment at which the game's sample grid reaches `sample`.
std::int64_t nanosecondsAtSample(std::int64_t sample) {
    return (sample * nanosecondsPerSecond + SoundStream::sampleRateHz - 1) /
           SoundStream::sampleRateHz;
}

std::ptrdiff_t firstLoud(const Block& block) {
    const auto loud = std::find_if(block.begin(), block.end(),
                                   [](std::int16_t sample) { return std::abs(sample) > 1000; });
    return loud == block.end() ? -1 : loud - block.begin();
}

bool silentBefore(const Block& block, std::ptrdiff_t end) {
    return std::all_of(block.begin(), block.begin() + end,
                       [](std::int16_t sample) { return sample == 0; });
}

// A tone of one clock tick at 1000 Hz; its first sample on the game's grid is `firstSample`.
struct Tone {
    ToneStart start;
    std::int64_t firstSample;
};

Tone toneAtUnit(TimeUnits unit) {
    return {{1000, 1.0, unit, 33}, sampleIndexAt(unit, SoundStream::sampleRateHz)};
}

TEST(SoundStream, ToneStartedAfterABlockWasAskedForSoundsEarlyInTheNextBlock) {
    const Tone tone = toneAtUnit(25'000'000);
    // The block asked for 10 samples before the tone covers the game's samples up to 2 ms
    // before that moment, so the next block begins 106 samples before the tone.
    const std::int64_t askedAt = nanosecondsAtSample(tone.firstSample - 10);
    SoundStream stream(blockSamples, askedAt - nanosecondsPerSecond);
    Block first{};
    stream.render(first, askedAt);
    stream.startTone(tone.start, nanosecondsAtSample(tone.firstSample));
    Block next{};
    stream.render(next, askedAt + nanosecondsPerSecond * 1024 / 48000);

    constexpr std::ptrdiff_t toneOffset = 10 + safetySamples;
    EXPECT_TRUE(silentBefore(first, blockSamples));
    EXPECT_TRUE(silentBefore(next, toneOffset));
    // The band-limited first step rises over the 32 samples after the tone's start.
    EXPECT_GT(firstLoud(next), toneOffset);
    EXPECT_LE(firstLoud(next), toneOffset + 32);
}

TEST(SoundStream, ToneStartedWhileTheOutputStalledSoundsOnceItAsksAgain) {
    const Tone tone = toneAtUnit(25'000'000);
    const std::int64_t toneAt = nanosecondsAtSample(tone.firstSample);
    const std::int64_t lastAsked = toneAt - 10 * nanosecondsPerSecond;
    SoundStream stream(blockSamples, lastAsked - nanosecondsPerSecond);
    Block block{};
    stream.render(block, lastAsked);
    stream.startTone(tone.start, toneAt);

    // Tied afresh when the tone started: the first block asked for after it ends 2 ms before
    // the tone, and the second holds it. Tied to the stale block it would come 10 s late.
    Block first{};
    stream.render(first, toneAt + 5'000'000);
    Block second{};
    stream.render(second, toneAt + 26'000'000);
    EXPECT_TRUE(silentBefore(first, blockSamples));
    EXPECT_GE(firstLoud(second), safetySamples);
    EXPECT_LE(firstLoud(second), safetySamples + 32);
}

}  // namespace
}  // namespace zemrak
