#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hosts/sdl/time_of_day.hpp"
#include "platform/host.hpp"
#include "platform/tone_synth.hpp"

namespace zemrak {

// The speaker's tones on the default sound device, each at its own time: a tone started at
// game time t reaches the device in a buffer rendered a little more than one buffer after t,
// and the tones after it follow sample-exactly.
class AudioOutput {
public:
    static constexpr int sampleRateHz = 48000;
    static constexpr int bufferSamples = 256;

    // Without a sound device this warns once on standard error and returns nothing.
    static std::unique_ptr<AudioOutput> open(const TimeOfDayClock& clock);

    explicit AudioOutput(const TimeOfDayClock& clock) : clock_(clock), synth_(sampleRateHz) {}
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    void startTone(const ToneStart& tone);
    // True while a tone started waits or sounds.
    bool busy();

private:
    static void SDLCALL fillCallback(void* self, Uint8* stream, int bytes);
    void fill(std::span<std::int16_t> samples);
    // Ties the next buffer of this size to the stretch of game time that ends just now.
    void tieToNow(std::size_t bufferSize);

    const TimeOfDayClock& clock_;
    SDL_AudioDeviceID device_ = 0;
    // Shared with the device's thread; everything below is guarded by the device lock.
    std::vector<SampledTone> arrived_;  // on the game's sample grid, not yet placed
    ToneSynth synth_;
    std::int64_t gameToSynthSamples_ = 0;  // synth sample = game sample + this
    bool tied_ = false;
};

}  // namespace zemrak
