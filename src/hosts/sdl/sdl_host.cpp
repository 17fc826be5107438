/*
 * Turns SDL events into key presses, pauses and window commands, and describes the strip and
 * panels drawn with the picture. Events come in through sleepUntil and handlePendingEvents, which
 * both end in holdWhilePaused; that returns only when the pause is over or quitting is requested.
 * While pausable_ holds, pausedByPlayer_ or helpShown_ makes a pause. The overlay callback reads
 * this state when the window is painted, so a change of state is followed by setOverlay or
 * refreshOverlay. finishSound belongs at the end, as it turns pausing off for good.
 */
#include "hosts/sdl/sdl_host.hpp"

#include <string_view>

#include "hosts/sdl/screenshot.hpp"
#include "hosts/sdl/sdl_events.hpp"
#include "hosts/sdl/sdl_keys.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// After the last tone's end: its band-limited edge, the speaker's decay and the device's own
// buffers.
constexpr std::int64_t soundTailNanoseconds = 80 * nanosecondsPerMillisecond;
// A sound device that stopped taking samples must not keep the program from ending.
constexpr std::int64_t soundPatienceNanoseconds = 500 * nanosecondsPerMillisecond;
// While paused the host wakes only for events; this often at least all the same.
constexpr std::int64_t pausedWakeNanoseconds = 1000 * nanosecondsPerMillisecond;
// A failure to write stays said under the picture this long; standard error keeps it.
constexpr auto noticeTime = std::chrono::seconds(10);

constexpr std::string_view programPrefix = "zemrak: ";

const std::vector<std::string> helpLines{
    "Keys",
    "",
    "Arrows: steer",
    "Enter or Space: start",
    "Esc: end the game",
    "P or Pause: pause",
    "F11 or Alt+Enter: full screen",
    "F12: screenshot",
    "",
    "F1 or Esc: close this help",
};
const std::vector<std::string> pausedLines{"Paused", "P or Pause: play on"};

}  // namespace

SdlHost::SdlHost(Video& video, AudioOutput* audio, const TimeOfDayClock& clock,
                 SdlHostOptions options)
    : LiveHost(clock), video_(video), audio_(audio), clock_(clock), options_(options) {
    onTitle_ = machine().game().state.onTitle != 0;
    // A line reported before this host existed is taken here, and the setOverlay that follows
    // draws it.
    noteErrors();
    // The callback refers to this host, so the video must not draw once the host is gone.
    video_.setOverlay([this](const WindowLayout& layout) { return overlay(layout); });
}

void SdlHost::showPage(const Page& shown) {
    video_.show(shown);
    // The strip's hint depends on onTitle_, and show() paints nothing when the page has not
    // changed, so a change of screen refreshes the overlay itself.
    const bool onTitle = machine().game().state.onTitle != 0;
    if (onTitle != onTitle_) {
        onTitle_ = onTitle;
        video_.refreshOverlay();
    }
}

void SdlHost::sleepUntil(std::int64_t nanosecondsSinceMidnight) {
    SDL_Event event;
    if (nextEventBefore(clock_, nanosecondsSinceMidnight, event)) {
        handleEvent(event);
        handlePendingEvents();
    }
    holdWhilePaused();
}

void SdlHost::handlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        handleEvent(event);
    }
    noteErrors();
    holdWhilePaused();
}

void SdlHost::holdWhilePaused() {
    SDL_Event event;
    // paused() stays true after a request to quit, so without the second test a paused game could
    // not be closed.
    while (paused() && !quitRequested()) {
        if (nextEventBefore(clock_, clock_.nanosecondsSinceMidnight() + pausedWakeNanoseconds,
                            event)) {
            handleEvent(event);
        }
        // Runs after a wake without an event too, so that a notice can expire during a pause.
        noteErrors();
    }
}

void SdlHost::playTone(const ToneStart& tone) {
    if (audio_ != nullptr) {
        audio_->startTone(tone);
    }
}

void SdlHost::finishSound() {
    // Pausing ends before any waiting starts, so that a pause cannot hold up the end of the
    // program.
    endPausing();
    if (audio_ == nullptr) {
        return;
    }
    // The deadline is set once, before the loop: half a second past the time the last tone should
    // end.
    const std::int64_t giveUp = nanosecondsToReach(lastToneEnd()) + soundPatienceNanoseconds;
    while (audio_->busy() && clock_.nanosecondsSinceMidnight() < giveUp) {
        sleepFor(5 * nanosecondsPerMillisecond);
    }
    sleepFor(soundTailNanoseconds);
}

void SdlHost::endPausing() {
    if (pausable_) {
        // From here on paused() is false and windowCommand() claims no key; the redraw below
        // removes the panel and the key hints.
        pausable_ = false;
        pausedByPlayer_ = false;
        helpShown_ = false;
        video_.setOverlay([this](const WindowLayout& layout) { return overlay(layout); });
    }
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            requestQuit();
            break;
        case SDL_KEYDOWN:
            keyDown(event.key);
            break;
        case SDL_KEYUP:
            keyboard().release(event.key.keysym.scancode, keyTime());
            break;
        case SDL_TEXTINPUT:
            // Text is dropped during a pause, as keyDown() drops the plain keys that would type
            // it.
            if (!paused()) {
                keyboard().typeText(event.text.text, keyTime());
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            for (const PadKey& key : gamepads_.handle(event)) {
                padKey(key);
            }
            break;
        case SDL_WINDOWEVENT:
            // A key let go in another window sends no release here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                keyboard().focusLost();
                if (options_.pauseOnFocusLoss && pausable_) {
                    setPaused(true);
                }
            }
            video_.handle(event);
            break;
        default:
            video_.handle(event);
            break;
    }
}

void SdlHost::keyDown(const SDL_KeyboardEvent& key) {
    // The repeat is ours, made from presses and releases. The text of SDL's repeat finds no
    // key waiting for text, and is dropped with it.
    if (key.repeat != 0 || windowCommand(key.keysym)) {
        return;
    }
    const KeyPress press = keyPressOf(key.keysym);
    // While paused the game takes no keys; the window's own still work.
    const KeyMeaning meaning = meaningOf(press);
    // meaningOf() tells the command before press() is called, so a plain key during a pause never
    // reaches the keyboard.
    if (paused() && meaning.command == HostCommand::none) {
        return;
    }
    switch (keyboard().press(key.keysym.scancode, press, keyTime()).command) {
        case HostCommand::toggleFullscreen:
            video_.toggleFullscreen();
            break;
        case HostCommand::screenshot:
            // The page is saved, not the window, so the strip and the panels are not in the
            // screenshot.
            saveScreenshot(video_.shownPage());
            break;
        case HostCommand::none:
            break;
    }
}

bool SdlHost::windowCommand(const SDL_Keysym& key) {
    if (!pausable_) {
        return false;
    }
    // P together with Ctrl, Alt or GUI is not a pause and goes on to keyDown(); Shift makes no
    // difference.
    const bool plain = (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
    if (key.sym == SDLK_PAUSE || (key.sym == SDLK_p && plain)) {
        // With the help open the key closes only the help. After P, F1, P the game is still
        // paused, and another P plays on.
        if (helpShown_) {
            setHelpShown(false);
        } else {
            setPaused(!pausedByPlayer_);
        }
        return true;
    }
    if (key.sym == SDLK_F1) {
        setHelpShown(!helpShown_);
        return true;
    }
    // With the help closed, Esc is an ordinary key, left to keyDown().
    if (key.sym == SDLK_ESCAPE && helpShown_) {
        setHelpShown(false);
        return true;
    }
    return false;
}

void SdlHost::setPaused(bool paused) {
    if (paused == pausedByPlayer_) {
        return;
    }
    pausedByPlayer_ = paused;
    if (paused) {
        // To the keyboard a pause is the same as losing the focus, so a key held now is not
        // carried through it.
        keyboard().focusLost();
    }
    video_.setOverlay([this](const WindowLayout& layout) { return overlay(layout); });
}

void SdlHost::setHelpShown(bool shown) {
    helpShown_ = shown;
    if (shown) {
        keyboard().focusLost();
    }
    video_.setOverlay([this](const WindowLayout& layout) { return overlay(layout); });
}

void SdlHost::padKey(const PadKey& key) {
    // Releases pass even during a pause, so that a button let go meanwhile is not still held
    // afterwards.
    if (key.pressed) {
        if (!paused()) {
            keyboard().press(key.id, KeyPress{key.key}, keyTime());
        }
    } else {
        keyboard().release(key.id, keyTime());
    }
}

std::vector<FilledRect> SdlHost::overlay(const WindowLayout& layout) const {
    StripLine line;
    // Both texts use the left side of the strip; a failure takes precedence over the title's hint.
    if (notice_) {
        line.left = *notice_;
        line.leftColour = stripAlertColour;
    } else if (onTitle_ && pausable_) {
        line.left = "Enter: start   arrows: steer";
    }
    if (pausable_) {
        line.right = "F1: keys";
    }
    std::vector<FilledRect> rects = stripRects(layout, line);
    // One panel at most is drawn: when the game is paused and the help is open, the help.
    if (helpShown_ || (pausable_ && pausedByPlayer_)) {
        const std::vector<FilledRect> panel =
            panelRects(layout.picture, helpShown_ ? helpLines : pausedLines);
        rects.insert(rects.end(), panel.begin(), panel.end());
    }
    return rects;
}

void SdlHost::noteErrors() {
    if (options_.errors == nullptr) {
        return;
    }
    // A new line replaces the notice shown and starts its ten seconds again.
    if (std::optional<std::string> line = options_.errors->takeLine()) {
        // The prefix means little inside the program's own window: "zemrak: disk full" is shown as
        // "disk full".
        if (line->starts_with(programPrefix)) {
            line->erase(0, programPrefix.size());
        }
        notice_ = std::move(*line);
        noticeUntil_ = std::chrono::steady_clock::now() + noticeTime;
        video_.refreshOverlay();
    } else if (notice_ && std::chrono::steady_clock::now() >= noticeUntil_) {
        notice_.reset();
        video_.refreshOverlay();
    }
}

}  // namespace zemrak
