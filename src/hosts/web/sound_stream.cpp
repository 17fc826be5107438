#include "hosts/web/sound_stream.hpp"

namespace zemrak {

namespace {

// A tone started at the very moment a block is asked for still finds its place in the next
// block in full.
constexpr std::int64_t safetySamples = SoundStream::sampleRateHz / 500;  // 2 ms
// An output that asked for no block for this long has stalled: the browser suspended its
// audio, or the device went away for a while.
constexpr std::int64_t stallNanoseconds = 200'000'000;

}  // namespace

std::int64_t gameSampleAt(std::int64_t nanosecondsSinceMidnight) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    const std::int64_t seconds = nanosecondsSinceMidnight / perSecond;
    const std::int64_t rest = nanosecondsSinceMidnight % perSecond;
    return seconds * SoundStream::sampleRateHz + rest * SoundStream::sampleRateHz / perSecond;
}

SoundStream::SoundStream(std::size_t blockSamples, std::int64_t nanosecondsSinceMidnight)
    : synth_(sampleRateHz), blockSamples_(blockSamples) {
    tieTo(nanosecondsSinceMidnight);
}

void SoundStream::startTone(const ToneStart& tone, std::int64_t nanosecondsSinceMidnight) {
    // Tied to the time of a block long past, the tone would wait in the synthesiser for as
    // long as the stall lasted, and hold up every tone after it.
    if (nanosecondsSinceMidnight - lastBlockAt_ > stallNanoseconds) {
        tieTo(nanosecondsSinceMidnight);
    }
    SampledTone sampled = sampledTone(tone, sampleRateHz);
    sampled.startSample += gameToSynthSamples_;
    sampled.endSample += gameToSynthSamples_;
    synth_.add(sampled);
}

void SoundStream::render(std::span<std::int16_t> block, std::int64_t nanosecondsSinceMidnight) {
    // While nothing sounds, the block is tied anew to the game time that ends now, so that the
    // audio clock drifting from the page's clock cannot make the sound lag behind the game.
    if (!synth_.busy()) {
        tieTo(nanosecondsSinceMidnight);
    }
    lastBlockAt_ = nanosecondsSinceMidnight;
    synth_.render(block);
}

void SoundStream::tieTo(std::int64_t nanosecondsSinceMidnight) {
    const std::int64_t blockStart = gameSampleAt(nanosecondsSinceMidnight) -
                                    static_cast<std::int64_t>(blockSamples_) - safetySamples;
    gameToSynthSamples_ = synth_.position() - blockStart;
    lastBlockAt_ = nanosecondsSinceMidnight;
}

}  // namespace zemrak
