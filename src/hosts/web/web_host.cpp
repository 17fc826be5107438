#include "hosts/web/web_host.hpp"

#include <emscripten.h>

#include <algorithm>

#include "hosts/web/page_bridge.hpp"
#include "hosts/web/web_keys.hpp"
#include "platform/palette.hpp"

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Long waits still wake now and then.
constexpr std::int64_t longestSleepMs = 1000;
// After the last tone's end: its band-limited edge, the speaker's decay and the blocks the
// page's audio output holds queued.
constexpr std::int64_t soundTailNanoseconds = 130 * nanosecondsPerMillisecond;
// An audio output that stopped asking for blocks must not keep the program from ending.
constexpr std::int64_t soundPatienceNanoseconds = 500 * nanosecondsPerMillisecond;

}  // namespace

// The page reads the palette as 16 times red, green and blue.
static_assert(sizeof(egaPalette) == 16 * 3);

WebHost::WebHost(const TimeOfDayClock& clock) : LiveHost(clock), clock_(clock) {
    zemrak_attach(this, &egaPalette[0].r, SoundStream::sampleRateHz,
                  static_cast<int>(soundBlockSamples));
}

WebHost::~WebHost() {
    zemrak_detach();
}

void WebHost::sleepUntil(std::int64_t nanosecondsSinceMidnight) {
    const std::int64_t left = nanosecondsSinceMidnight - clock_.nanosecondsSinceMidnight();
    if (left <= 0) {
        return;
    }
    // Rounded up: the browser's timers wait whole milliseconds, and a wake a little early
    // would cost a sleep of one more, clamped by the browser to several.
    const std::int64_t sleepMs = (left + nanosecondsPerMillisecond - 1) / nanosecondsPerMillisecond;
    emscripten_sleep(static_cast<unsigned>(std::min(sleepMs, longestSleepMs)));
}

void WebHost::showPage(const Page& shown) {
    zemrak_show_page(shown.data());
}

void WebHost::playTone(const ToneStart& tone) {
    if (sound_) {
        sound_->startTone(tone);
    }
    zemrak_note_tone(tone.frequencyHz, sound_.has_value() ? 1 : 0);
}

void WebHost::finishSound() {
    if (!sound_) {
        return;
    }
    const std::int64_t giveUp = nanosecondsToReach(lastToneEnd()) + soundPatienceNanoseconds;
    while (sound_->busy() && clock_.nanosecondsSinceMidnight() < giveUp) {
        sleepFor(5 * nanosecondsPerMillisecond);
    }
    sleepFor(soundTailNanoseconds);
}

KeyOutcome WebHost::keyDown(std::string_view domKey, std::string_view domCode, int keyId,
                            const KeyPress& modifiers) {
    const KeyMeaning meaning =
        keyboard().press(keyId, keyPressOf(domKey, domCode, modifiers), keyTime());
    if (meaning.command == HostCommand::toggleFullscreen) {
        return KeyOutcome::toggleFullscreen;
    }
    // The browser's own screenshot key is its developer tools: it keeps F12.
    const bool typed = meaning.keystroke.has_value() ||
                       (meaning.typesText && keyboard().typeText(domKey, keyTime()));
    return typed ? KeyOutcome::typed : KeyOutcome::ignored;
}

void WebHost::startSound() {
    if (sound_) {
        return;
    }
    sound_.emplace();
    soundBlock_.assign(soundBlockSamples, 0);
}

std::span<const std::int16_t> WebHost::renderSound() {
    if (!sound_) {
        return {};
    }
    sound_->render(soundBlock_, clock_.nanosecondsSinceMidnight());
    return soundBlock_;
}

}  // namespace zemrak
