#include "platform/tone_synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <vector>

namespace zemrak {
namespace {

constexpr int rateHz = 48000;

std::vector<std::int16_t> renderTones(std::initializer_list<SampledTone> tones, std::size_t count) {
    ToneSynth synth(rateHz);
    for (const SampledTone& tone : tones) {
        synth.add(tone);
    }
    std::vector<std::int16_t> samples(count);
    synth.render(samples);
    return samples;
}

// The amplitude of one frequency in a Hann-windowed stretch: a single bin of a DFT.
double amplitudeAt(std::span<const std::int16_t> samples, double hz) {
    double re = 0.0;
    double im = 0.0;
    const double n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i);
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / (n - 1.0));
        const double angle = 2.0 * std::numbers::pi * hz * t / rateHz;
        re += window * samples[i] * std::cos(angle);
        im -= window * samples[i] * std::sin(angle);
    }
    return std::hypot(re, im);
}

double decibelsBelow(double amplitude, double reference) {
    return 20.0 * std::log10(reference / amplitude);
}

int peak(std::span<const std::int16_t> samples) {
    int loudest = 0;
    for (const std::int16_t sample : samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

TEST(SampledTone, CoversTheSamplesWhoseInstantsFallInTheTone) {
    // Half a tick is 16 units, 27.46 ms, 1318.2 samples; a tick 2636.4; 65 units 5355.2.
    struct Case {
        ToneStart tone;
        SampledTone sampled;
    };
    const Case cases[] = {
        {{440, 0.5, 0, 16}, {440, 0, 1319}},
        {{440, 0.5, 32, 16}, {440, 2637, 3955}},
        {{50, 1.0, 32, 33}, {50, 2637, 5356}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sampledTone(c.tone, rateHz), c.sampled) << c.tone.start;
    }
}

TEST(ToneSynth, HalfATickAt440HzHasItsEnergyAt440Hz) {
    const SampledTone tone = sampledTone({440, 0.5, 0, 16}, rateHz);
    const std::vector<std::int16_t> samples = renderTones({tone}, 4096);
    const std::span<const std::int16_t> sounding(samples.data(), 1319);
    const double at440 = amplitudeAt(sounding, 440.0);
    for (const double neighbour : {220.0, 330.0, 550.0, 660.0, 880.0}) {
        EXPECT_GT(decibelsBelow(amplitudeAt(sounding, neighbour), at440), 20.0) << neighbour;
    }
}

TEST(ToneSynth, NothingFoldsBackFromAboveHalfTheSampleRate) {
    // A 3100 Hz square wave has odd harmonics at 40.3, 46.5 and 52.7 kHz which, sampled
    // naively, would come back at 7.7, 1.5 and 4.7 kHz, about 25 dB below the tone.
    const std::vector<std::int16_t> samples = renderTones({{3100, 0, 24000}}, 24000);
    const std::span<const std::int16_t> steady(samples.data() + 4000, 16000);
    const double tone = amplitudeAt(steady, 3100.0);
    for (const double alias : {1500.0, 4700.0, 7700.0}) {
        EXPECT_GT(decibelsBelow(amplitudeAt(steady, alias), tone), 60.0) << alias;
    }
}

TEST(ToneSynth, SoundsFromItsFirstSampleAndWhereverItIsPlaced) {
    const std::vector<std::int16_t> early = renderTones({{440, 1000, 2319}}, 6000);
    const std::vector<std::int16_t> later = renderTones({{440, 1007, 2326}}, 6000);
    EXPECT_EQ(peak(std::span(early).first(1000)), 0);
    EXPECT_GT(peak(std::span(early).subspan(1000, 50)), 1000);
    EXPECT_TRUE(std::equal(early.begin(), early.end() - 7, later.begin() + 7));
}

TEST(ToneSynth, EndsAtItsLastSampleAndFallsSilent) {
    const std::vector<std::int16_t> tone = renderTones({{440, 0, 1319}}, 4000);
    const std::vector<std::int16_t> longer = renderTones({{440, 0, 1320}}, 4000);
    const auto firstDifference = std::mismatch(tone.begin(), tone.end(), longer.begin()).first;
    // Up to its last sample the tone is the same as a longer one; the step after it is
    // band-limited, so it shows within the next few samples.
    EXPECT_GT(firstDifference - tone.begin(), 1319);
    EXPECT_LT(firstDifference - tone.begin(), 1319 + 32);
    // The speaker's decay is over well within 20 ms.
    EXPECT_EQ(peak(std::span(tone).subspan(1319 + 960)), 0);
}

TEST(ToneSynth, TonesOneAfterAnotherAreSilentInBetween) {
    const std::vector<std::int16_t> samples =
        renderTones({{300, 0, 1319}, {500, 4000, 5319}}, 7000);
    EXPECT_EQ(peak(std::span(samples).subspan(1319 + 960, 4000 - 1319 - 960)), 0);
    EXPECT_GT(peak(std::span(samples).subspan(4000, 1319)), 1000);
}

TEST(ToneSynth, RenderingInPiecesChangesNothing) {
    const std::vector<std::int16_t> whole =
        renderTones({{300, 100, 1419}, {5000, 1419, 2738}, {50, 2738, 5457}}, 6000);
    ToneSynth synth(rateHz);
    synth.add({300, 100, 1419});
    synth.add({5000, 1419, 2738});
    synth.add({50, 2738, 5457});
    std::vector<std::int16_t> pieces(6000);
    for (std::size_t at = 0, size = 1; at < pieces.size(); at += size, size = size * 3 + 1) {
        synth.render(std::span(pieces).subspan(at, std::min(size, pieces.size() - at)));
    }
    EXPECT_EQ(pieces, whole);
}

TEST(ToneSynth, ALateToneStartsAtOnceAndKeepsItsLength) {
    ToneSynth late(rateHz);
    ToneSynth onTime(rateHz);
    std::vector<std::int16_t> lateSamples(1000);
    std::vector<std::int16_t> onTimeSamples(1000);
    late.render(lateSamples);
    onTime.render(onTimeSamples);
    late.add({440, 500, 1819});
    onTime.add({440, 1000, 2319});
    EXPECT_TRUE(late.busy());
    late.render(lateSamples);
    onTime.render(onTimeSamples);
    EXPECT_EQ(lateSamples, onTimeSamples);
    late.render(lateSamples);
    onTime.render(onTimeSamples);
    EXPECT_EQ(lateSamples, onTimeSamples);
    EXPECT_FALSE(late.busy());
}

TEST(ToneSynth, AToneThatWouldOverlapTheOneBeforeFollowsItWithItsLength) {
    EXPECT_EQ(renderTones({{440, 0, 1319}, {300, 660, 1979}}, 6000),
              renderTones({{440, 0, 1319}, {300, 1319, 2638}}, 6000));
}

// A synthesiser that resumes from another's progress renders the very samples the other goes
// on with, in the middle of a tone, between tones and in the speaker's decay.
TEST(ToneSynth, ResumesWithTheSameSamples) {
    for (const std::size_t stop : {0, 700, 1320, 2400, 5000}) {
        ToneSynth first(rateHz);
        first.add({440, 500, 1820});
        first.add({97, 2000, 4400});
        std::vector<std::int16_t> before(stop);
        first.render(before);

        ToneSynth resumed(rateHz);
        ASSERT_TRUE(resumed.resume(first.progress())) << stop;
        EXPECT_EQ(resumed.progress(), first.progress());
        std::vector<std::int16_t> expected(3000);
        std::vector<std::int16_t> got(3000);
        first.render(expected);
        resumed.render(got);
        EXPECT_EQ(got, expected) << "resumed after " << stop << " samples";
    }
}

// A progress that no rendering leads to is refused, and the synthesiser keeps its own.
TEST(ToneSynth, RefusesAProgressItCouldNotHaveMade) {
    ToneSynth synth(rateHz);
    synth.add({440, 100, 900});
    std::vector<std::int16_t> samples(300);
    synth.render(samples);
    const ToneSynth::Progress good = synth.progress();
    ASSERT_EQ(good.tones.size(), 1U);
    ASSERT_GT(good.toneSteps, 0);

    const auto changed = [&good](auto change) {
        ToneSynth::Progress progress = good;
        change(progress);
        return progress;
    };
    const std::vector<ToneSynth::Progress> impossible{
        changed([](auto& p) { p.tones.front().endSample = p.tones.front().startSample; }),
        changed([](auto& p) { p.tones.front().frequencyHz = 0; }),
        changed([](auto& p) {
            p.tones.push_back({300, 850, 1000});  // overlaps the one before
            p.lastEnd = 1000;
        }),
        changed([](auto& p) { p.position = -1; }),
        changed([](auto& p) { p.position = 2000; }),   // past a step still to place
        changed([](auto& p) { p.toneSteps = 1000; }),  // past the tone's end
        changed([](auto& p) { p.toneLevel = -p.toneLevel; }),
        changed([](auto& p) { p.lastEnd = 5000; }),
        changed([](auto& p) { p.level = std::nan(""); }),
        changed([](auto& p) { p.speaker[3] = INFINITY; }),
        changed([](auto& p) { p.pendingChanges.resize(ToneSynth::maxPendingChanges + 1); }),
        changed([](auto& p) {
            p.tones.clear();
            p.toneSteps = 0;
        }),
    };
    for (std::size_t i = 0; i < impossible.size(); ++i) {
        EXPECT_FALSE(synth.resume(impossible[i])) << "case " << i;
        EXPECT_EQ(synth.progress(), good) << "case " << i;
    }
}

TEST(ToneSynth, TheSmallSpeakerCutsBelowAbout120HzAndRollsOffAbove4kHz) {
    // A square wave's fundamental is the same for every pitch, so what the speaker does to it
    // shows against a tone in the middle of its range: a first-order cut at 120 Hz and a
    // second-order roll-off at 4 kHz.
    const auto fundamental = [](int hz) {
        const std::vector<std::int16_t> samples = renderTones({{hz, 0, 24000}}, 24000);
        return amplitudeAt(std::span(samples).subspan(4000, 16000), hz);
    };
    const auto speakerGain = [](double hz) {
        return hz / std::hypot(hz, 120.0) / std::sqrt(1.0 + std::pow(hz / 4000.0, 4));
    };
    const double middle = fundamental(1000);
    for (const int hz : {50, 100, 3000, 8000}) {
        const double expected = speakerGain(hz) / speakerGain(1000);
        EXPECT_NEAR(fundamental(hz) / middle, expected, 0.2 * expected) << hz;
    }
}

TEST(ToneSynth, EveryToneOfTheGamePeaksAtMostAtMinus6Dbfs) {
    constexpr int minus6Dbfs = 16422;  // half of full scale
    constexpr int minus12Dbfs = 8231;  // a quarter
    for (const int hz : {37, 50, 100, 200, 440, 1000}) {
        const std::vector<std::int16_t> samples = renderTones({{hz, 0, 2719}}, 4000);
        EXPECT_LE(peak(samples), minus6Dbfs) << hz;
        EXPECT_GE(peak(samples), minus12Dbfs) << hz;
    }
    // Above the speaker's range, and even above what the samples can carry, a tone fades
    // away instead of turning into a false lower one.
    for (const int hz : {4000, 12000, 32767}) {
        EXPECT_LE(peak(renderTones({{hz, 0, 2719}}, 4000)), minus6Dbfs) << hz;
    }
}

}  // namespace
}  // namespace zemrak
