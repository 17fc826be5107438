#include "hosts/sdl/sdl_audio.hpp"

#include <iostream>

namespace zemrak {

namespace {

// How long before a buffer is rendered its stretch of game time ends. A tone the game starts
// after another has ended comes a little after that end, and the device may ask for a buffer
// early; this margin lets such a tone still find its sample-exact place right after the one
// before. With the buffer it bounds the delay from a tone's start to its first sample handed
// to the device: 256 + 288 samples, 11.3 ms.
constexpr std::int64_t safetySamples = AudioOutput::sampleRateHz * 6 / 1000;
// The tie between game time and samples holds while tones sound and this long after.
constexpr std::int64_t tieHoldSamples = AudioOutput::sampleRateHz / 20;  // 50 ms

std::int64_t gameSampleAt(std::int64_t nanosecondsSinceMidnight) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    const std::int64_t seconds = nanosecondsSinceMidnight / perSecond;
    const std::int64_t rest = nanosecondsSinceMidnight % perSecond;
    return seconds * AudioOutput::sampleRateHz + rest * AudioOutput::sampleRateHz / perSecond;
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(const TimeOfDayClock& clock) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "zemrak: no sound: " << SDL_GetError() << '\n';
        return nullptr;
    }
    auto output = std::make_unique<AudioOutput>(clock);
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    wanted.callback = &AudioOutput::fillCallback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants, so the samples stay ours.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->device_ == 0) {
        std::cerr << "zemrak: no sound: " << SDL_GetError() << '\n';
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
    const SampledTone sampled = sampledTone(tone, sampleRateHz);
    SDL_LockAudioDevice(device_);
    arrived_.push_back(sampled);
    SDL_UnlockAudioDevice(device_);
}

bool AudioOutput::busy() {
    SDL_LockAudioDevice(device_);
    const bool busy = !arrived_.empty() || synth_.busy();
    SDL_UnlockAudioDevice(device_);
    return busy;
}

void SDLCALL AudioOutput::fillCallback(void* self, Uint8* stream, int bytes) {
    static_cast<AudioOutput*>(self)->fill(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
}

void AudioOutput::fill(std::span<std::int16_t> samples) {
    // Once the sound has rested a while, the buffer about to be rendered is tied anew to the
    // game time that ends just now, so that neither the device's clock drifting from the
    // system's nor a late callback can make the sound lag. Tones are placed only here, after
    // that, so a tone that came while the device was late is placed by the newer tie; the
    // tones that follow it keep the tie and so their sample-exact places.
    if (!tied_ || synth_.position() >= synth_.tonesEnd() + tieHoldSamples) {
        tieToNow(samples.size());
        tied_ = true;
    }
    for (SampledTone tone : arrived_) {
        tone.startSample += gameToSynthSamples_;
        tone.endSample += gameToSynthSamples_;
        synth_.add(tone);
    }
    arrived_.clear();
    synth_.render(samples);
}

void AudioOutput::tieToNow(std::size_t bufferSize) {
    const std::int64_t bufferStart = gameSampleAt(clock_.nanosecondsSinceMidnight()) -
                                     static_cast<std::int64_t>(bufferSize) - safetySamples;
    gameToSynthSamples_ = synth_.position() - bufferStart;
}

}  // namespace zemrak
