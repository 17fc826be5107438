#pragma once

#include <SDL.h>

#include <memory>

#include "hosts/shared/sound_stream.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "platform/host.hpp"

namespace zemrak {

// The speaker's tones on the default sound device, each at its own time: the device's thread
// pulls the sound stream buffer by buffer, a tone reaching the device a little more than one
// buffer after it started.
class AudioOutput {
public:
    static constexpr int sampleRateHz = SoundStream::sampleRateHz;
    static constexpr int bufferSamples = 256;

    // Without a sound device this warns once on standard error and returns nothing.
    static std::unique_ptr<AudioOutput> open(const TimeOfDayClock& clock);

    explicit AudioOutput(const TimeOfDayClock& clock) : clock_(clock) {}
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    void startTone(const ToneStart& tone);
    // True while a tone started waits or sounds.
    bool busy();

private:
    static void SDLCALL fillCallback(void* self, Uint8* stream, int bytes);

    const TimeOfDayClock& clock_;
    SDL_AudioDeviceID device_ = 0;
    SoundStream sound_;  // shared with the device's thread: guarded by the device lock
};

}  // namespace zemrak
