#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/host.hpp"
#include "platform/tone_synth.hpp"

namespace zemrak {

// The speaker's tones as the stream of samples that the page's audio output pulls, block by
// block. Each block is tied to the stretch of game time that ends as it is asked for, so a
// tone started at game time t sounds in the first block asked for after t.
class SoundStream {
public:
    static constexpr int sampleRateHz = 48000;

    // The output asks for blocks of `blockSamples`, the first of them from now on.
    SoundStream(std::size_t blockSamples, std::int64_t nanosecondsSinceMidnight);

    // A tone the game started at this time of day.
    void startTone(const ToneStart& tone, std::int64_t nanosecondsSinceMidnight);
    // The next block, asked for at this time of day.
    void render(std::span<std::int16_t> block, std::int64_t nanosecondsSinceMidnight);
    // True while a tone started waits or sounds.
    bool busy() const { return synth_.busy(); }

private:
    void tieTo(std::int64_t nanosecondsSinceMidnight);

    ToneSynth synth_;
    std::size_t blockSamples_;
    std::int64_t gameToSynthSamples_ = 0;  // synth sample = game sample + this
    // When the last block was asked for, or when the stream was last tied without one.
    std::int64_t lastBlockAt_ = 0;
};

// The sample of the game's sample grid that sounds at this time of day.
std::int64_t gameSampleAt(std::int64_t nanosecondsSinceMidnight);

}  // namespace zemrak
