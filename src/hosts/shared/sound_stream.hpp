#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/host.hpp"
#include "platform/tone_synth.hpp"

namespace zemrak {

// The speaker's tones as the stream of samples that an audio output pulls, block by block.
// Each block is tied to the stretch of game time that ends a little before it is asked for, so
// a tone started at game time t sounds in the first block asked for after t, and the tones
// after it follow sample-exactly. The stream does no locking: an output that asks from a
// thread of its own guards every call.
class SoundStream {
public:
    static constexpr int sampleRateHz = 48000;

    SoundStream() : synth_(sampleRateHz) {}

    // A tone the game has just started. It is placed when the next block is asked for.
    void startTone(const ToneStart& tone);
    // The next block, asked for at this time of day.
    void render(std::span<std::int16_t> block, std::int64_t nanosecondsSinceMidnight);
    // True while a tone started waits or sounds.
    bool busy() const { return !arrived_.empty() || synth_.busy(); }

private:
    void tieTo(std::size_t blockSamples, std::int64_t nanosecondsSinceMidnight);
    bool rested(std::int64_t nanosecondsSinceMidnight) const;

    std::vector<SampledTone> arrived_;  // on the game's sample grid, not yet placed
    ToneSynth synth_;
    std::int64_t gameToSynthSamples_ = 0;  // synth sample = game sample + this
    bool tied_ = false;
};

// The sample of the game's sample grid that sounds at this time of day.
std::int64_t gameSampleAt(std::int64_t nanosecondsSinceMidnight);

}  // namespace zemrak
