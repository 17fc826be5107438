#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/sdl/gamepads.hpp"
#include "hosts/sdl/noted_errors.hpp"
#include "hosts/sdl/sdl_audio.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "machine/live_host.hpp"

namespace zemrak {

struct SdlHostOptions {
    bool pauseOnFocusLoss = true;
    // What the session's files report, shown in the strip under the picture too.
    NotedErrors* errors = nullptr;
};

// The game's machine made of SDL: the window, the keyboard, game controllers, the sound device
// and the time of day. Events are handled whenever the game waits or asks for keys.
//
// The window pauses the game (P, Pause, the window losing the focus, its help on F1): time
// stands still for the game until the pause ends, and the frame after it catches up with the
// real clock as after a stopped process, which the recording notes.
class SdlHost final : public LiveHost {
public:
    // Without `audio` the game plays silent, with the same timing.
    SdlHost(Video& video, AudioOutput* audio, const TimeOfDayClock& clock,
            SdlHostOptions options = {});

    void showPage(const Page& shown) override;
    // Sleeps until the time or the next event, and handles the events that came; while the
    // game is paused, for as long as the pause lasts.
    void sleepUntil(std::int64_t nanosecondsSinceMidnight) override;

    // Returns once the last tone has sounded to its end, so that the sound device can close;
    // the game is over, and the window no longer pauses it.
    void finishSound();

private:
    void handlePendingEvents() override;
    void endPausing();
    void playTone(const ToneStart& tone) override;
    void handleEvent(const SDL_Event& event);
    void keyDown(const SDL_KeyboardEvent& key);
    // A controller's press types what the key it stands for types, with the same repeat.
    void padKey(const PadKey& key);
    // True when the key was one of the window's own: pause, help, Esc closing the help.
    bool windowCommand(const SDL_Keysym& key);
    bool paused() const { return pausable_ && (pausedByPlayer_ || helpShown_); }
    void setPaused(bool paused);
    void setHelpShown(bool shown);
    // Handles events, without returning, while the game is paused.
    void holdWhilePaused();
    // The strip, and the help or the pause notice over the picture.
    std::vector<FilledRect> overlay(const WindowLayout& layout) const;
    // Takes a failure the files reported for the strip, and lets the last one go in time.
    void noteErrors();

    Video& video_;
    AudioOutput* audio_;
    const TimeOfDayClock& clock_;
    SdlHostOptions options_;
    Gamepads gamepads_;
    bool pausable_ = true;
    bool pausedByPlayer_ = false;
    bool helpShown_ = false;
    bool onTitle_ = false;
    std::optional<std::string> notice_;
    std::chrono::steady_clock::time_point noticeUntil_;
};

}  // namespace zemrak
