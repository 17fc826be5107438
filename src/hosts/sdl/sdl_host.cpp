#include "hosts/sdl/sdl_host.hpp"

#include <algorithm>
#include <thread>

#include "hosts/sdl/screenshot.hpp"
#include "hosts/sdl/sdl_keys.hpp"

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Long waits still wake now and then; events wake them anyway.
constexpr std::int64_t longestSleepMs = 1000;
// After the last tone's end: its band-limited edge, the speaker's decay and the device's own
// buffers.
constexpr std::int64_t soundTailNanoseconds = 80 * nanosecondsPerMillisecond;
// A sound device that stopped taking samples must not keep the program from ending.
constexpr std::int64_t soundPatienceNanoseconds = 500 * nanosecondsPerMillisecond;

}  // namespace

void SdlHost::waitUntil(TimeUnits until) {
    waitHandlingEvents(nanosecondsToReach(until));
}

void SdlHost::waitHandlingEvents(std::int64_t untilNanoseconds) {
    for (;;) {
        const std::int64_t left = untilNanoseconds - clock_.nanosecondsSinceMidnight();
        if (left <= 0) {
            return;
        }
        // SDL's wait counts whole milliseconds of its own clock and may end up to one late, so
        // it stops a millisecond short and a precise sleep takes the rest.
        if (left >= 2 * nanosecondsPerMillisecond) {
            const auto timeoutMs =
                static_cast<int>(std::min(left / nanosecondsPerMillisecond - 1, longestSleepMs));
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, timeoutMs) == 1) {
                handleEvent(event);
                handlePendingEvents();
            }
        } else {
            handlePendingEvents();
            std::this_thread::sleep_until(clock_.steadyTimeAt(untilNanoseconds));
        }
    }
}

void SdlHost::handlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        handleEvent(event);
    }
}

void SdlHost::collectKeys(KeyboardBuffer& keyboard) {
    handlePendingEvents();
    typeRepeatsDue();
    for (const Keystroke& keystroke : typed_) {
        keyboard.push(keystroke);
    }
    typed_.clear();
}

void SdlHost::startTone(const ToneStart& tone) {
    lastToneEnd_ = std::max(lastToneEnd_, tone.start + tone.length);
    if (audio_ != nullptr) {
        audio_->startTone(tone);
    }
}

void SdlHost::waitForAnyKey() {
    typed_.clear();
    typematic_.stop();
    while (typed_.empty() && !quitRequested_) {
        waitHandlingEvents(clock_.nanosecondsSinceMidnight() +
                           longestSleepMs * nanosecondsPerMillisecond);
    }
}

void SdlHost::finishSound() {
    if (audio_ == nullptr) {
        return;
    }
    const std::int64_t giveUp = nanosecondsToReach(lastToneEnd_) + soundPatienceNanoseconds;
    while (audio_->busy() && clock_.nanosecondsSinceMidnight() < giveUp) {
        waitHandlingEvents(clock_.nanosecondsSinceMidnight() + 5 * nanosecondsPerMillisecond);
    }
    waitHandlingEvents(clock_.nanosecondsSinceMidnight() + soundTailNanoseconds);
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_KEYDOWN:
            keyDown(event.key);
            break;
        case SDL_KEYUP:
            keyUp(event.key);
            break;
        case SDL_TEXTINPUT:
            textTyped(event.text.text);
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
                typematic_.stop();
            }
            video_.handle(event);
            break;
        default:
            video_.handle(event);
            break;
    }
}

void SdlHost::keyDown(const SDL_KeyboardEvent& key) {
    // The repeat is ours, made from presses and releases; SDL's own repeats and their text
    // are dropped.
    if (key.repeat != 0) {
        textKey_.reset();
        return;
    }
    typeRepeatsDue();
    const KeyPress press = keyPressOf(key.keysym);
    switch (hostCommandFor(press)) {
        case HostCommand::toggleFullscreen:
            textKey_.reset();
            video_.toggleFullscreen();
            return;
        case HostCommand::screenshot:
            textKey_.reset();
            saveScreenshot(video_.shownPage());
            return;
        case HostCommand::none:
            break;
    }
    const int scancode = key.keysym.scancode;
    if (const std::optional<Keystroke> keystroke = keystrokeFor(press)) {
        textKey_.reset();
        type(*keystroke);
        typematic_.press(scancode, *keystroke, Typematic::now());
    } else {
        typematic_.stop();
        textKey_ = scancode;
        textKeyHeld_ = true;
    }
}

void SdlHost::keyUp(const SDL_KeyboardEvent& key) {
    typeRepeatsDue();
    const int scancode = key.keysym.scancode;
    typematic_.release(scancode);
    if (textKey_ == scancode) {
        textKeyHeld_ = false;
    }
}

void SdlHost::textTyped(const char* text) {
    if (!textKey_) {
        return;
    }
    if (const std::optional<Keystroke> keystroke = keystrokeForText(text)) {
        type(*keystroke);
        if (textKeyHeld_) {
            typematic_.press(*textKey_, *keystroke, Typematic::now());
        }
    }
    textKey_.reset();
}

void SdlHost::padKey(const PadKey& key) {
    typeRepeatsDue();
    if (!key.pressed) {
        typematic_.release(key.id);
        return;
    }
    if (const std::optional<Keystroke> keystroke = keystrokeFor({key.key, false})) {
        textKey_.reset();
        type(*keystroke);
        typematic_.press(key.id, *keystroke, Typematic::now());
    }
}

void SdlHost::typeRepeatsDue() {
    const Typematic::Time now = Typematic::now();
    while (const std::optional<Keystroke> keystroke = typematic_.nextRepeat(now)) {
        type(*keystroke);
    }
}

}  // namespace zemrak
