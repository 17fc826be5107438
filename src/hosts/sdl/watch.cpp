/*
 * Plays a recording back in the window, timed by a clock that can pause, change speed and jump.
 * The loop in run() looks ahead for the recording's end, puts out the pictures and tones that are
 * due, then waits for one event or the next moment something has to happen. A frame is played
 * before its output is due and waits in pending_ until the clock has passed all of it. Keys and
 * clicks act by moving the clock, and a seek moves the player along with it. What the progress
 * line shows is gathered in status_, which the overlay reads whenever it is drawn.
 */
#include "hosts/sdl/watch.hpp"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/sdl/screenshot.hpp"
#include "hosts/sdl/sdl_events.hpp"
#include "hosts/sdl/sdl_keys.hpp"
#include "hosts/sdl/window_overlay.hpp"
#include "hosts/shared/watch_clock.hpp"
#include "machine/frame_output.hpp"
#include "platform/palette.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// The progress line moves on this often while nothing else happens.
constexpr std::int64_t progressRefreshNanoseconds = 100 * nanosecondsPerMillisecond;

// The lines for the panel: why the playback ended, then the keys that still help. For a recording
// that no longer replays, the second line gives the line number and the reason.
std::vector<std::string> endMessage(const RecordingEnd& end) {
    std::vector<std::string> lines;
    switch (end.kind) {
        case RecordingEnd::Kind::escape:
        case RecordingEnd::Kind::lastFrame:
            lines = {"End of the recording"};
            break;
        case RecordingEnd::Kind::noLongerReplays:
            lines = {"The recording no longer replays",
                     "at line " + std::to_string(end.line) + ": " + end.reason};
            break;
        case RecordingEnd::Kind::gameStopped:
            lines = {"The game stopped here:", end.reason};
            break;
    }
    lines.emplace_back("Home: from the start   Esc: end");
    return lines;
}

// The watch: the recording's frames on the watch clock, and the player's keys.
class Watch {
public:
    // Ties the recording's start to the present moment, so playback begins at once at the first
    // frame's time.
    Watch(RecordingPlayer& player, Video& video, AudioOutput* audio, const TimeOfDayClock& real)
        : player_(player),
          video_(video),
          audio_(audio),
          real_(real),
          clock_(player.startTime(), real.nanosecondsSinceMidnight()) {}

    void run() {
        showStatus(true);
        while (!quit_) {
            // The search for the end is done in portions of lookAheadFrames between events, so the
            // window keeps answering while the total is still growing.
            if (!player_.endKnown()) {
                player_.lookAhead(lookAheadFrames);
            }
            const std::int64_t now = real_.nanosecondsSinceMidnight();
            playDue(clock_.at(now));
            // The last frame can be played well before its time, so the end also waits until its
            // output is out and the clock has reached the end time. Testing ended_ first makes the
            // panel go up once.
            if (!ended_ && player_.finished() && !pending_ && clock_.at(now) >= player_.endTime()) {
                ended_ = true;
                clock_.set(player_.endTime(), now);
                showStatus(true);
            } else if (now - statusShownAt_ >= progressRefreshNanoseconds) {
                showStatus(false);
            }
            SDL_Event event;
            // Waits no longer than wakeTime() allows. Without an event the loop simply goes round
            // again and plays what has come due.
            if (nextEventBefore(real_, wakeTime(now), event)) {
                handle(event);
            }
        }
    }

private:
    // Plays the frames' pictures and tones whose time has come.
    void playDue(TimeUnits position) {
        // Goes through as many frames as the position has passed, so a late pass catches up in one
        // call. No further frame is played while one is pending, so the game's page is still that
        // frame's when its picture comes due.
        for (;;) {
            if (!pending_) {
                if (player_.finished()) {
                    return;
                }
                pending_.emplace(player_.playNext());
            }
            const bool allOut = pending_->putOutUntil(
                position, [&](const ToneStart& tone) { sound(tone, position); },
                [&] { video_.show(player_.game().platform.display.shownPage()); });
            // Part of the frame lies in the future: it stays in pending_, and the next call goes
            // on from there.
            if (!allOut) {
                return;
            }
            pending_.reset();
        }
    }

    // The tone at its time on the real clock, as long as the watch speed makes it. A tone
    // passed over, by a seek or while paused, stays silent.
    void sound(const ToneStart& tone, TimeUnits position) {
        if (audio_ == nullptr || clock_.paused() || tone.start + staleToneUnits < position) {
            return;
        }
        ToneStart heard = tone;
        // The tone carries recording time, while the audio output works in real time, so both
        // start and length are converted at the present speed.
        heard.start = unitsAfterNanoseconds(clock_.realTimeOf(tone.start));
        heard.length = clock_.realLength(tone.length);
        audio_->startTone(heard);
    }

    std::int64_t wakeTime(std::int64_t now) const {
        // The longest wait is the progress line's refresh, or a shorter turn of the search while
        // the end is unknown. The pending frame's next picture or tone can bring the waking
        // forward.
        std::int64_t wake =
            now + (player_.endKnown() ? progressRefreshNanoseconds : lookAheadPauseNanoseconds);
        if (pending_) {
            if (const std::optional<TimeUnits> next = pending_->nextDue()) {
                wake = std::min(wake, clock_.realTimeOf(*next));
            }
        }
        return wake;
    }

    void handle(const SDL_Event& event) {
        // Read afresh, since waiting for the event may have taken a while.
        const std::int64_t now = real_.nanosecondsSinceMidnight();
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                return;
            case SDL_KEYDOWN:
                keyDown(event.key, now);
                return;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    // A click that yields no time is ignored. The time counts from the recording's
                    // beginning, so the start time is added before seeking.
                    if (const std::optional<TimeUnits> time =
                            clickedTime(video_.layout(), event.button.x, event.button.y,
                                        player_.endTime() - player_.startTime())) {
                        seek(player_.startTime() + *time, now);
                    }
                }
                return;
            default:
                video_.handle(event);
                return;
        }
    }

    void keyDown(const SDL_KeyboardEvent& key, std::int64_t now) {
        // The clock runs on after the end, so its position is capped. Left then goes back from the
        // end itself, however long the panel has been up.
        const TimeUnits position = std::min(clock_.at(now), player_.endTime());
        const bool seekKey = key.keysym.sym == SDLK_LEFT || key.keysym.sym == SDLK_RIGHT;
        // Held arrows go on seeking, while a held Space would otherwise flip the pause with each
        // repeat.
        if (key.repeat != 0 && !seekKey) {
            return;
        }
        switch (key.keysym.sym) {
            case SDLK_ESCAPE:
                quit_ = true;
                return;
            case SDLK_SPACE:
                if (ended_) {
                    seek(player_.startTime(), now);
                } else {
                    clock_.togglePause(now);
                    showStatus(false);
                }
                return;
            case SDLK_LEFT:
                seek(position - watchSeekUnits, now);
                return;
            case SDLK_RIGHT:
                // A seek clears ended_ and takes the panel down, so Right does nothing once the
                // end is reached.
                if (!ended_) {
                    seek(position + watchSeekUnits, now);
                }
                return;
            case SDLK_HOME:
                seek(player_.startTime(), now);
                return;
            case SDLK_PERIOD:
            case SDLK_KP_PERIOD:
                stepFrame(now);
                return;
            case SDLK_PLUS:
            case SDLK_KP_PLUS:
            // The plain = key counts too, so that + needs no Shift on keyboards where they share a
            // key.
            case SDLK_EQUALS:
                clock_.changeSpeed(1, now);
                showStatus(false);
                return;
            case SDLK_MINUS:
            case SDLK_KP_MINUS:
                clock_.changeSpeed(-1, now);
                showStatus(false);
                return;
            default:
                break;
        }
        switch (meaningOf(keyPressOf(key.keysym)).command) {
            case HostCommand::toggleFullscreen:
                video_.toggleFullscreen();
                break;
            case HostCommand::screenshot:
                // The picture in the window: the game may have run the next frame already,
                // its page not due yet.
                saveScreenshot(video_.shownPage());
                break;
            case HostCommand::none:
                break;
        }
    }

    // While paused: on to the next frame's page, silent.
    void stepFrame(std::int64_t now) {
        if (!clock_.paused() || ended_) {
            return;
        }
        // Frames that show no page are passed over until one does. If the recording runs out
        // first, clock and picture stay as they are.
        while (!pending_ || !pending_->frame().shownAt) {
            if (player_.finished()) {
                return;
            }
            pending_.emplace(player_.playNext());
        }
        const TimeUnits shown = *pending_->frame().shownAt;
        // The clock moves first, to the very time of the page, so that playDue() finds it due.
        clock_.set(shown, now);
        playDue(shown);
        showStatus(false);
    }

    // Plays the recording again from its start to the frame on the screen at `target`, and
    // goes on from there, silent meanwhile.
    void seek(TimeUnits target, std::int64_t now) {
        // Targets outside the recording land on its nearest edge: Left at four seconds goes to the
        // start.
        const TimeUnits position = std::clamp(target, player_.startTime(), player_.endTime());
        player_.seek(player_.frameAt(position));
        // The waiting output belongs to the place just left and must not appear after the jump.
        pending_.reset();
        const bool wasEnded = ended_;
        ended_ = false;
        clock_.set(position, now);
        // Drawn at once, because playDue() draws nothing until the next page is due, and while
        // paused that might not come.
        video_.show(player_.game().platform.display.shownPage());
        showStatus(wasEnded);
    }

    // The progress line, and the end's panel; `reshaped` when the panel came or went.
    void showStatus(bool reshaped) {
        statusShownAt_ = real_.nanosecondsSinceMidnight();
        status_.played = std::min(clock_.at(real_.nanosecondsSinceMidnight()), player_.endTime()) -
                         player_.startTime();
        status_.total = player_.endTime() - player_.startTime();
        status_.totalKnown = player_.endKnown();
        // The end outranks a pause, and a pause outranks the speed. At normal speed, where
        // numerator and denominator are equal, nothing is shown.
        status_.state = ended_            ? "end"
                        : clock_.paused() ? "paused"
                        : clock_.speed().numerator == clock_.speed().denominator
                            ? ""
                            : clock_.speed().name;
        status_.message = ended_ ? endMessage(player_.end()) : std::vector<std::string>{};
        // A panel that comes or goes changes the area covered, so the overlay is set anew and the
        // whole window drawn. Otherwise the overlay in place reads the new status_ when it is
        // drawn again.
        if (reshaped) {
            video_.setOverlay(
                [this](const WindowLayout& layout) { return watchOverlay(layout, status_); });
        } else {
            video_.refreshOverlay();
        }
    }

    RecordingPlayer& player_;
    Video& video_;
    AudioOutput* audio_;
    const TimeOfDayClock& real_;
    WatchClock clock_;
    // The frame played last whose pictures and tones are not all out yet; empty when the next
    // frame may be played.
    std::optional<FrameOutput> pending_;
    WatchStatus status_;
    std::int64_t statusShownAt_ = 0;
    // Set by run() when the end is reached and cleared by seek().
    bool ended_ = false;
    bool quit_ = false;
};

}  // namespace

void watch(RecordingPlayer& player, Video& video, AudioOutput* audio, const TimeOfDayClock& clock) {
    Watch(player, video, audio, clock).run();
}

}  // namespace zemrak
