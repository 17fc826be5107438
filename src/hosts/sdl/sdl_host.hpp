#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>

#include "hosts/sdl/gamepads.hpp"
#include "hosts/sdl/sdl_audio.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "hosts/shared/typematic.hpp"
#include "platform/host.hpp"
#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// The game's machine made of SDL: the window, the keyboard, game controllers, the sound device
// and the time of day. Events are handled whenever the game waits or asks for keys.
class SdlHost final : public Host {
public:
    // Without `audio` the game plays silent, with the same timing.
    SdlHost(Video& video, AudioOutput* audio, const TimeOfDayClock& clock)
        : video_(video), audio_(audio), clock_(clock) {}

    TimeUnits now() override { return clock_.now(); }
    void waitUntil(TimeUnits until) override;
    void collectKeys(KeyboardBuffer& keyboard) override;
    void showPage(const Page& shown) override { video_.show(shown); }
    void startTone(const ToneStart& tone) override;
    bool quitRequested() override { return quitRequested_; }

    // Returns once a key has been typed after the call, or the window was closed.
    void waitForAnyKey();
    // Returns once the last tone has sounded to its end, so that the sound device can close.
    void finishSound();

private:
    // Sleeps until the time, handling events as they come, and returns once it has come.
    void waitHandlingEvents(std::int64_t untilNanoseconds);
    void handlePendingEvents();
    void handleEvent(const SDL_Event& event);
    void keyDown(const SDL_KeyboardEvent& key);
    void keyUp(const SDL_KeyboardEvent& key);
    void textTyped(const char* text);
    // A controller's press types what the key it stands for types, with the same repeat.
    void padKey(const PadKey& key);
    void type(Keystroke keystroke) { typed_.push_back(keystroke); }
    void typeRepeatsDue();

    Video& video_;
    AudioOutput* audio_;
    const TimeOfDayClock& clock_;
    Gamepads gamepads_;
    bool quitRequested_ = false;
    // Typed and not yet collected, oldest first.
    std::deque<Keystroke> typed_;
    Typematic typematic_;
    // The key pressed last when it types text: the text event follows its key event.
    std::optional<int> textKey_;
    bool textKeyHeld_ = false;
    TimeUnits lastToneEnd_ = 0;
};

}  // namespace zemrak
