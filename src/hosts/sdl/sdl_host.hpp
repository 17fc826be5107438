#pragma once

#include <SDL.h>

#include <cstdint>

#include "hosts/sdl/gamepads.hpp"
#include "hosts/sdl/sdl_audio.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "machine/live_host.hpp"

namespace zemrak {

// The game's machine made of SDL: the window, the keyboard, game controllers, the sound device
// and the time of day. Events are handled whenever the game waits or asks for keys.
class SdlHost final : public LiveHost {
public:
    // Without `audio` the game plays silent, with the same timing.
    SdlHost(Video& video, AudioOutput* audio, const TimeOfDayClock& clock)
        : LiveHost(clock), video_(video), audio_(audio), clock_(clock) {}

    void showPage(const Page& shown) override { video_.show(shown); }
    // Sleeps until the time or the next event, and handles the events that came.
    void sleepUntil(std::int64_t nanosecondsSinceMidnight) override;

    // Returns once the last tone has sounded to its end, so that the sound device can close.
    void finishSound();

private:
    void handlePendingEvents() override;
    void playTone(const ToneStart& tone) override;
    void handleEvent(const SDL_Event& event);
    void keyDown(const SDL_KeyboardEvent& key);
    // A controller's press types what the key it stands for types, with the same repeat.
    void padKey(const PadKey& key);

    Video& video_;
    AudioOutput* audio_;
    const TimeOfDayClock& clock_;
    Gamepads gamepads_;
};

}  // namespace zemrak
