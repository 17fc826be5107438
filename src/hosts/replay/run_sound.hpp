#pragma once

#include <cstdint>
#include <vector>

#include "hosts/shared/wav_writer.hpp"
#include "platform/host.hpp"
#include "platform/tone_synth.hpp"

namespace zemrak {

// The run's tones as the game's speaker would sound them, from the run's first moment to a
// tenth of a second after its end, rendered into a WAV stream as the run goes.
class RunSound {
public:
    static constexpr int sampleRateHz = 48000;

    // The samples of a run that starts at `start` and whose time and tones end by `end`.
    static std::int64_t samplesFor(TimeUnits start, TimeUnits end);

    // Throws WriteError, as every call below.
    RunSound(TimeUnits start, std::int64_t samples, std::FILE* out, std::string name);
    // Tones started by `now`; the sound up to `now` is final, since later tones start later.
    void play(const std::vector<ToneStart>& tones, TimeUnits now);
    // The rest of the sound; the run's end has been played.
    void finish();

private:
    void renderTo(std::int64_t sample);

    TimeUnits start_;
    ToneSynth synth_;
    WavWriter writer_;
    std::vector<std::int16_t> block_;
};

}  // namespace zemrak
