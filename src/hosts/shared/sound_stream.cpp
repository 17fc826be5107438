#include "hosts/shared/sound_stream.hpp"

namespace zemrak {

namespace {

// How long before a block is asked for its stretch of game time ends. The game starts a tone
// that follows another a little after the other's end, and a block may be asked for early;
// this margin lets such a tone still find its sample-exact place right after the one before.
// With the block it bounds the delay from a tone's start to its first sample handed to the
// output.
constexpr std::int64_t safetySamples = SoundStream::sampleRateHz * 6 / 1000;
// The tie between game time and samples holds while tones sound and this long after.
constexpr std::int64_t tieHoldSamples = SoundStream::sampleRateHz / 20;  // 50 ms

}  // namespace

std::int64_t gameSampleAt(std::int64_t nanosecondsSinceMidnight) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    const std::int64_t seconds = nanosecondsSinceMidnight / perSecond;
    const std::int64_t rest = nanosecondsSinceMidnight % perSecond;
    return seconds * SoundStream::sampleRateHz + rest * SoundStream::sampleRateHz / perSecond;
}

void SoundStream::startTone(const ToneStart& tone) {
    arrived_.push_back(sampledTone(tone, sampleRateHz));
}

void SoundStream::render(std::span<std::int16_t> block, std::int64_t nanosecondsSinceMidnight) {
    // Once the sound has rested a while, the block is tied anew to the game time that ends
    // now, so that neither the output's clock drifting from the system's nor an output that
    // stalled can make the sound lag behind the game. Rest is counted in game time: an output
    // that stalled asked for no samples meanwhile. Tones are placed only here, after that, so
    // a tone that came while the output was late is placed by the newer tie; the tones that
    // follow it keep the tie and so their sample-exact places.
    if (!tied_ || rested(nanosecondsSinceMidnight)) {
        tieTo(block.size(), nanosecondsSinceMidnight);
    }
    for (SampledTone tone : arrived_) {
        tone.startSample += gameToSynthSamples_;
        tone.endSample += gameToSynthSamples_;
        synth_.add(tone);
    }
    arrived_.clear();
    synth_.render(block);
}

bool SoundStream::rested(std::int64_t nanosecondsSinceMidnight) const {
    const std::int64_t lastToneEnd = synth_.tonesEnd() - gameToSynthSamples_;
    return gameSampleAt(nanosecondsSinceMidnight) >= lastToneEnd + tieHoldSamples;
}

void SoundStream::tieTo(std::size_t blockSamples, std::int64_t nanosecondsSinceMidnight) {
    const std::int64_t blockStart = gameSampleAt(nanosecondsSinceMidnight) -
                                    static_cast<std::int64_t>(blockSamples) - safetySamples;
    gameToSynthSamples_ = synth_.position() - blockStart;
    tied_ = true;
}

}  // namespace zemrak
