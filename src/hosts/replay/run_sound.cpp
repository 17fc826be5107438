/*
 * Turns tones into 16-bit samples and streams them out block by block. Playing adds new tones and
 * renders up to the current time; finishing renders whatever length the writer still expects.
 */
#include "hosts/replay/run_sound.hpp"

#include <algorithm>
#include <span>
#include <utility>

namespace zemrak {

namespace {

constexpr std::size_t blockSamples = 4096;

}  // namespace

std::int64_t RunSound::samplesFor(TimeUnits start, TimeUnits end) {
    // The tail is 48000 / 10 = 4800 samples.
    return sampleIndexAt(end - start, sampleRateHz) + sampleRateHz / 10;
}

RunSound::RunSound(TimeUnits start, std::int64_t samples, std::FILE* out, std::string name)
    : start_(start),
      synth_(sampleRateHz),
      writer_(out, std::move(name), samples, sampleRateHz),
      block_(blockSamples) {}

void RunSound::play(const std::vector<ToneStart>& tones, TimeUnits now) {
    for (ToneStart tone : tones) {
        // Sample 0 is the run's first moment.
        tone.start -= start_;
        synth_.add(sampledTone(tone, sampleRateHz));
    }
    renderTo(sampleIndexAt(now - start_, sampleRateHz));
}

void RunSound::finish() {
    renderTo(synth_.position() + writer_.samplesLeft());
}

void RunSound::renderTo(std::int64_t sample) {
    // Never past the length given to the writer at the start.
    const std::int64_t end = std::min(sample, synth_.position() + writer_.samplesLeft());
    while (synth_.position() < end) {
        // 10000 samples go out as 4096, 4096 and 1808.
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(end - synth_.position(), blockSamples));
        const std::span<std::int16_t> block = std::span(block_).first(count);
        synth_.render(block);
        writer_.write(block);
    }
}

}  // namespace zemrak
