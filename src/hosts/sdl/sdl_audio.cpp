#include "hosts/sdl/sdl_audio.hpp"

#include <iostream>

#include "hosts/sdl/muted_stderr.hpp"

namespace zemrak {

std::unique_ptr<AudioOutput> AudioOutput::open(const TimeOfDayClock& clock) {
    auto output = std::make_unique<AudioOutput>(clock);
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    wanted.callback = &AudioOutput::fillCallback;
    wanted.userdata = output.get();
    {
        // Without a sound device ALSA prints a page of its own diagnostics.
        const MutedStandardError muted;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec obtained{};
            // No changes allowed: SDL converts to whatever the device wants, so the samples
            // stay ours.
            output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        }
    }
    if (output->device_ == 0) {
        std::cerr << "zemrak: no sound, the game plays silent: " << SDL_GetError() << '\n';
        return nullptr;
    }
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
}

void AudioOutput::startTone(const ToneStart& tone) {
    SDL_LockAudioDevice(device_);
    sound_.startTone(tone);
    SDL_UnlockAudioDevice(device_);
}

bool AudioOutput::busy() {
    SDL_LockAudioDevice(device_);
    const bool busy = sound_.busy();
    SDL_UnlockAudioDevice(device_);
    return busy;
}

// SDL holds the device lock while it calls.
void SDLCALL AudioOutput::fillCallback(void* self, Uint8* stream, int bytes) {
    auto& output = *static_cast<AudioOutput*>(self);
    output.sound_.render(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2},
        output.clock_.nanosecondsSinceMidnight());
}

}  // namespace zemrak
