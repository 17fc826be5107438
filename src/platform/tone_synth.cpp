#include "platform/tone_synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zemrak {

namespace {

// One time unit lasts 65536 / 1193180 / 32 = 512 / 298295 seconds.
constexpr std::int64_t secondsPerUnitNumerator = 512;
constexpr std::int64_t secondsPerUnitDenominator = 298295;

// A step is spread over this many samples after it (the filter is delayed by half of them so
// that no sound comes before a tone's first sample), at one of `stepPhases` sub-sample offsets.
constexpr int stepTaps = 32;
constexpr int stepPhases = 256;
// The band limit of a step, as a fraction of the sample rate. With the Blackman window the
// stop band begins below half the sample rate, so what would fold back is some 70 dB down.
constexpr double stepCutoff = 0.375;

constexpr double highPassHz = 120.0;
constexpr double lowPassHz = 4000.0;
// Half the swing of the square wave, in full scale. A step of the full swing through the
// high-pass peaks near twice this, so loud tones peak around -6 dBFS.
constexpr double squareAmplitude = 0.23;
constexpr std::size_t renderBlockSamples = 1024;
// Filter states this small are flushed to zero so that silence never turns into slow
// denormal arithmetic.
constexpr double negligible = 1e-15;

std::vector<double> makeStepKernels() {
    std::vector<double> kernels(static_cast<std::size_t>(stepPhases * stepTaps));
    constexpr double halfWidth = stepTaps / 2.0;
    for (int phase = 0; phase < stepPhases; ++phase) {
        const double fraction = static_cast<double>(phase) / stepPhases;
        double* taps = kernels.data() + phase * stepTaps;
        double sum = 0.0;
        for (int tap = 0; tap < stepTaps; ++tap) {
            // Distance of the tap's sample from the delayed step, in samples.
            const double x = tap + 1 - fraction - halfWidth;
            const double arg = 2.0 * stepCutoff * x;
            const double sinc =
                arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
            const double u = (x + halfWidth) / stepTaps;
            const double window = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * u) +
                                  0.08 * std::cos(4.0 * std::numbers::pi * u);
            taps[tap] = sinc * window;
            sum += taps[tap];
        }
        // Each step must add exactly its change, or the level would wander.
        for (int tap = 0; tap < stepTaps; ++tap) {
            taps[tap] /= sum;
        }
    }
    return kernels;
}

double flushed(double value) {
    return std::abs(value) < negligible ? 0.0 : value;
}

bool finite(double value) {
    return std::isfinite(value);
}

// Far beyond any session, and far enough from the limits of the sample counts.
constexpr std::int64_t largestSample = std::int64_t{1} << 60;

}  // namespace

const std::size_t ToneSynth::maxPendingChanges = renderBlockSamples + stepTaps + 1;

std::int64_t sampleIndexAt(TimeUnits time, int sampleRateHz) {
    const std::int64_t numerator = time * sampleRateHz * secondsPerUnitNumerator;
    const std::int64_t quotient = numerator / secondsPerUnitDenominator;
    return quotient + (numerator % secondsPerUnitDenominator > 0 ? 1 : 0);
}

SampledTone sampledTone(const ToneStart& tone, int sampleRateHz) {
    return {tone.frequencyHz, sampleIndexAt(tone.start, sampleRateHz),
            sampleIndexAt(tone.start + tone.length, sampleRateHz)};
}

ToneSynth::ToneSynth(int sampleRateHz)
    : sampleRateHz_(sampleRateHz), stepKernels_(makeStepKernels()) {
    const double rate = sampleRateHz;
    const double resistorCapacitor = 1.0 / (2.0 * std::numbers::pi * highPassHz);
    highPassGain_ = resistorCapacitor / (resistorCapacitor + 1.0 / rate);

    // A Butterworth low-pass by the bilinear transform.
    const double w0 = 2.0 * std::numbers::pi * lowPassHz / rate;
    const double alpha = std::sin(w0) / std::numbers::sqrt2;
    const double a0 = 1.0 + alpha;
    lowB0_ = (1.0 - std::cos(w0)) / 2.0 / a0;
    lowB1_ = (1.0 - std::cos(w0)) / a0;
    lowB2_ = lowB0_;
    lowA1_ = -2.0 * std::cos(w0) / a0;
    lowA2_ = (1.0 - alpha) / a0;
}

void ToneSynth::add(const SampledTone& tone) {
    const std::int64_t length = tone.endSample - tone.startSample;
    if (length <= 0 || tone.frequencyHz <= 0) {
        return;
    }
    const std::int64_t start = std::max({tone.startSample, lastEnd_, position_});
    tones_.push_back({tone.frequencyHz, start, start + length});
    lastEnd_ = start + length;
}

void ToneSynth::addStep(std::int64_t sample, double fraction, double change) {
    auto phase = static_cast<int>(std::lround(fraction * stepPhases));
    if (phase == stepPhases) {
        ++sample;
        phase = 0;
    }
    const double* taps = stepKernels_.data() + phase * stepTaps;
    double* target = pendingChanges_.data() + (sample + 1 - position_);
    for (int tap = 0; tap < stepTaps; ++tap) {
        target[tap] += change * taps[tap];
    }
}

void ToneSynth::addStepsBefore(std::int64_t endSample) {
    while (!tones_.empty()) {
        const SampledTone& tone = tones_.front();
        if (toneSteps_ == 0) {
            if (tone.startSample >= endSample) {
                return;
            }
            addStep(tone.startSample, 0.0, squareAmplitude);
            toneLevel_ = squareAmplitude;
            toneSteps_ = 1;
            continue;
        }
        // Each step's time is computed afresh from the tone's start, so that long tones keep
        // their pitch exactly instead of adding up rounding.
        const double halfPeriod = sampleRateHz_ / (2.0 * tone.frequencyHz);
        const double offset = static_cast<double>(toneSteps_) * halfPeriod;
        if (offset < static_cast<double>(tone.endSample - tone.startSample)) {
            const double whole = std::floor(offset);
            const std::int64_t sample = tone.startSample + static_cast<std::int64_t>(whole);
            if (sample >= endSample) {
                return;
            }
            addStep(sample, offset - whole, -2.0 * toneLevel_);
            toneLevel_ = -toneLevel_;
            ++toneSteps_;
        } else {
            if (tone.endSample >= endSample) {
                return;
            }
            addStep(tone.endSample, 0.0, -toneLevel_);
            toneLevel_ = 0.0;
            toneSteps_ = 0;
            tones_.pop_front();
        }
    }
}

double ToneSynth::speaker(double level) {
    highPassOut_ = highPassGain_ * (highPassOut_ + level - highPassIn_);
    highPassIn_ = level;
    const double in = highPassOut_;
    const double out =
        lowB0_ * in + lowB1_ * lowIn1_ + lowB2_ * lowIn2_ - lowA1_ * lowOut1_ - lowA2_ * lowOut2_;
    lowIn2_ = lowIn1_;
    lowIn1_ = in;
    lowOut2_ = lowOut1_;
    lowOut1_ = out;
    return out;
}

ToneSynth::Progress ToneSynth::progress() const {
    return {{tones_.begin(), tones_.end()},
            toneSteps_,
            toneLevel_,
            lastEnd_,
            position_,
            pendingChanges_,
            level_,
            {highPassIn_, highPassOut_, lowIn1_, lowIn2_, lowOut1_, lowOut2_}};
}

bool ToneSynth::resume(const Progress& progress) {
    if (!reachable(progress)) {
        return false;
    }
    tones_.assign(progress.tones.begin(), progress.tones.end());
    toneSteps_ = progress.toneSteps;
    toneLevel_ = progress.toneLevel;
    lastEnd_ = progress.lastEnd;
    position_ = progress.position;
    pendingChanges_ = progress.pendingChanges;
    level_ = progress.level;
    highPassIn_ = progress.speaker[0];
    highPassOut_ = progress.speaker[1];
    lowIn1_ = progress.speaker[2];
    lowIn2_ = progress.speaker[3];
    lowOut1_ = progress.speaker[4];
    lowOut2_ = progress.speaker[5];
    return true;
}

// What rendering keeps true, and so what the placing of steps relies on: the tones follow one
// another, and no step still to place lies before the next sample to render.
bool ToneSynth::reachable(const Progress& progress) const {
    const auto inRange = [](std::int64_t sample) { return sample >= 0 && sample <= largestSample; };
    if (!inRange(progress.position) || !inRange(progress.lastEnd) ||
        progress.pendingChanges.size() > maxPendingChanges || !finite(progress.level) ||
        !std::all_of(progress.pendingChanges.begin(), progress.pendingChanges.end(), finite) ||
        !std::all_of(progress.speaker.begin(), progress.speaker.end(), finite)) {
        return false;
    }
    std::int64_t previousEnd = 0;
    for (const SampledTone& tone : progress.tones) {
        if (tone.frequencyHz <= 0 || !inRange(tone.startSample) || !inRange(tone.endSample) ||
            tone.endSample <= tone.startSample || tone.startSample < previousEnd) {
            return false;
        }
        previousEnd = tone.endSample;
    }
    if (progress.tones.empty()) {
        return progress.toneSteps == 0 && progress.toneLevel == 0.0;
    }
    if (progress.lastEnd != progress.tones.back().endSample) {
        return false;
    }
    const SampledTone& front = progress.tones.front();
    if (progress.toneSteps == 0) {
        return progress.toneLevel == 0.0 && front.startSample >= progress.position;
    }
    // The front tone has begun: its level follows from the steps placed, and its next step, a
    // change of level or its end, is still to come.
    const double halfPeriod = sampleRateHz_ / (2.0 * front.frequencyHz);
    const auto length = static_cast<double>(front.endSample - front.startSample);
    const double lastOffset = static_cast<double>(progress.toneSteps - 1) * halfPeriod;
    const double offset = static_cast<double>(progress.toneSteps) * halfPeriod;
    const double level = progress.toneSteps % 2 == 1 ? squareAmplitude : -squareAmplitude;
    if (progress.toneSteps < 0 || lastOffset >= length || progress.toneLevel != level ||
        front.startSample >= progress.position) {
        return false;
    }
    const std::int64_t nextStep =
        offset < length ? front.startSample + static_cast<std::int64_t>(offset) : front.endSample;
    return nextStep >= progress.position;
}

void ToneSynth::render(std::span<std::int16_t> out) {
    // In blocks, so that the changes waiting ahead stay few however much is asked for at once.
    while (!out.empty()) {
        const std::size_t count = std::min(out.size(), renderBlockSamples);
        renderBlock(out.first(count));
        out = out.subspan(count);
    }
}

void ToneSynth::renderBlock(std::span<std::int16_t> out) {
    const std::size_t count = out.size();
    // A step in the last sample spreads up to one phase and stepTaps samples further.
    if (pendingChanges_.size() < count + stepTaps + 1) {
        pendingChanges_.resize(count + stepTaps + 1, 0.0);
    }
    addStepsBefore(position_ + static_cast<std::int64_t>(count));

    for (std::size_t i = 0; i < count; ++i) {
        level_ += pendingChanges_[i];
        const double scaled = std::round(speaker(level_) * 32767.0);
        out[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    }

    std::copy(pendingChanges_.begin() + static_cast<std::ptrdiff_t>(count), pendingChanges_.end(),
              pendingChanges_.begin());
    std::fill(pendingChanges_.end() - static_cast<std::ptrdiff_t>(count), pendingChanges_.end(),
              0.0);
    position_ += static_cast<std::int64_t>(count);

    highPassIn_ = flushed(highPassIn_);
    highPassOut_ = flushed(highPassOut_);
    lowIn1_ = flushed(lowIn1_);
    lowIn2_ = flushed(lowIn2_);
    lowOut1_ = flushed(lowOut1_);
    lowOut2_ = flushed(lowOut2_);
}

}  // namespace zemrak
