#include "hosts/sdl/sdl_host.hpp"

#include "hosts/sdl/screenshot.hpp"
#include "hosts/sdl/sdl_events.hpp"
#include "hosts/sdl/sdl_keys.hpp"
#include "hosts/shared/time_of_day.hpp"

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// After the last tone's end: its band-limited edge, the speaker's decay and the device's own
// buffers.
constexpr std::int64_t soundTailNanoseconds = 80 * nanosecondsPerMillisecond;
// A sound device that stopped taking samples must not keep the program from ending.
constexpr std::int64_t soundPatienceNanoseconds = 500 * nanosecondsPerMillisecond;

}  // namespace

void SdlHost::sleepUntil(std::int64_t nanosecondsSinceMidnight) {
    SDL_Event event;
    if (nextEventBefore(clock_, nanosecondsSinceMidnight, event)) {
        handleEvent(event);
        handlePendingEvents();
    }
}

void SdlHost::handlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        handleEvent(event);
    }
}

void SdlHost::playTone(const ToneStart& tone) {
    if (audio_ != nullptr) {
        audio_->startTone(tone);
    }
}

void SdlHost::finishSound() {
    if (audio_ == nullptr) {
        return;
    }
    const std::int64_t giveUp = nanosecondsToReach(lastToneEnd()) + soundPatienceNanoseconds;
    while (audio_->busy() && clock_.nanosecondsSinceMidnight() < giveUp) {
        sleepFor(5 * nanosecondsPerMillisecond);
    }
    sleepFor(soundTailNanoseconds);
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
            keyboard().typeText(event.text.text, keyTime());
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
    if (key.repeat != 0) {
        return;
    }
    switch (keyboard().press(key.keysym.scancode, keyPressOf(key.keysym), keyTime()).command) {
        case HostCommand::toggleFullscreen:
            video_.toggleFullscreen();
            break;
        case HostCommand::screenshot:
            saveScreenshot(video_.shownPage());
            break;
        case HostCommand::none:
            break;
    }
}

void SdlHost::padKey(const PadKey& key) {
    if (key.pressed) {
        keyboard().press(key.id, KeyPress{key.key}, keyTime());
    } else {
        keyboard().release(key.id, keyTime());
    }
}

}  // namespace zemrak
