#include "hosts/shared/sound_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zemrak {
namespace {

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
// Six milliseconds at 48 kHz: how far a block ends before the moment it is asked for.
constexpr std::int64_t safetySamples = 288;
// The band-limited first step rises over the 32 samples after a tone's start.
constexpr std::ptrdiff_t stepRise = 32;

using Samples = std::vector<std::int16_t>;

// The first moment at which the game's sample grid reaches `sample`.
std::int64_t nanosecondsAtSample(std::int64_t sample) {
    return (sample * nanosecondsPerSecond + SoundStream::sampleRateHz - 1) /
           SoundStream::sampleRateHz;
}

// The first loud sample at or after `from`, -1 if there is none.
std::ptrdiff_t firstLoud(const Samples& samples, std::ptrdiff_t from = 0) {
    const auto loud = std::find_if(samples.begin() + from, samples.end(),
                                   [](std::int16_t sample) { return std::abs(sample) > 1000; });
    return loud == samples.end() ? -1 : loud - samples.begin();
}

bool silentBefore(const Samples& samples, std::ptrdiff_t end) {
    return std::all_of(samples.begin(), samples.begin() + end,
                       [](std::int16_t sample) { return sample == 0; });
}

// A tone of about one clock tick at 1000 Hz; its first sample on the game's grid is
// `firstSample`.
struct Tone {
    ToneStart start;
    std::int64_t firstSample;
};

Tone toneAtUnit(TimeUnits unit) {
    return {{1000, 1.0, unit, 33}, sampleIndexAt(unit, SoundStream::sampleRateHz)};
}

Samples renderAt(SoundStream& stream, std::size_t size, std::int64_t nanosecondsSinceMidnight) {
    Samples block(size);
    stream.render(block, nanosecondsSinceMidnight);
    return block;
}

TEST(SoundStream, ToneStartedAfterABlockWasAskedForSoundsEarlyInTheNextBlock) {
    const Tone tone = toneAtUnit(25'000'000);
    // The block asked for 10 samples before the tone covers the game's samples up to 6 ms
    // before that moment, so the next block begins 298 samples before the tone.
    const std::int64_t askedAt = nanosecondsAtSample(tone.firstSample - 10);
    SoundStream stream;
    const Samples first = renderAt(stream, 1024, askedAt);
    stream.startTone(tone.start);
    const Samples next = renderAt(stream, 1024, askedAt + nanosecondsPerSecond * 1024 / 48000);

    constexpr std::ptrdiff_t toneOffset = 10 + safetySamples;
    EXPECT_TRUE(silentBefore(first, 1024));
    EXPECT_TRUE(silentBefore(next, toneOffset));
    EXPECT_GT(firstLoud(next), toneOffset);
    EXPECT_LE(firstLoud(next), toneOffset + stepRise);
}

TEST(SoundStream, ToneStartedWhileTheOutputStalledSoundsOnceItAsksAgain) {
    const Tone tone = toneAtUnit(25'000'000);
    const std::int64_t toneAt = nanosecondsAtSample(tone.firstSample);
    SoundStream stream;
    renderAt(stream, 1024, toneAt - 10 * nanosecondsPerSecond);
    stream.startTone(tone.start);

    // Tied afresh when asked again, 5 ms after the tone: the first block ends 1 ms (48
    // samples) before the tone, and the second holds it. Tied to the stale block it would
    // come 10 s late.
    const Samples first = renderAt(stream, 1024, toneAt + 5'000'000);
    const Samples second = renderAt(stream, 1024, toneAt + 26'000'000);
    EXPECT_TRUE(silentBefore(first, 1024));
    EXPECT_GT(firstLoud(second), 48);
    EXPECT_LE(firstLoud(second), 48 + stepRise);
}

TEST(SoundStream, TonesCloseTogetherKeepTheirSpacingWhenTheOutputAsksEarly) {
    // The second tone starts 12 units (20.6 ms) after the first has ended, within the time the
    // tie holds, and the blocks after the first tone's end are asked for 4 ms early.
    constexpr std::size_t blockSamples = 256;
    const Tone firstTone = toneAtUnit(25'000'000);
    const Tone secondTone = toneAtUnit(25'000'000 + 33 + 12);
    const std::int64_t start = nanosecondsAtSample(firstTone.firstSample) - 100'000'000;
    const std::int64_t earlyFrom = nanosecondsAtSample(firstTone.firstSample) + 60'000'000;
    const std::vector<const Tone*> tones = {&firstTone, &secondTone};
    std::size_t started = 0;
    SoundStream stream;
    Samples heard;
    for (int block = 0; block < 60; ++block) {
        std::int64_t askedAt = start + nanosecondsPerSecond * block * 256 / 48000;
        if (askedAt > earlyFrom) {
            askedAt -= 4'000'000;
        }
        // The game starts each tone at its time; the output asks in between.
        while (started < tones.size() &&
               nanosecondsAtSample(tones[started]->firstSample) <= askedAt) {
            stream.startTone(tones[started]->start);
            ++started;
        }
        const Samples samples = renderAt(stream, blockSamples, askedAt);
        heard.insert(heard.end(), samples.begin(), samples.end());
    }

    ASSERT_EQ(started, tones.size());
    const std::ptrdiff_t firstOnset = firstLoud(heard);
    const std::int64_t spacing = secondTone.firstSample - firstTone.firstSample;
    ASSERT_GT(firstOnset, 0);
    // Silent in between, apart from the first tone: the second is heard exactly `spacing`
    // samples after the first.
    const std::ptrdiff_t quietFrom = firstOnset + spacing - 400;
    EXPECT_TRUE(std::all_of(heard.begin() + quietFrom, heard.begin() + firstOnset + spacing - 1,
                            [](std::int16_t sample) { return std::abs(sample) <= 1000; }));
    EXPECT_EQ(firstLoud(heard, quietFrom), firstOnset + spacing);
}

}  // namespace
}  // namespace zemrak
