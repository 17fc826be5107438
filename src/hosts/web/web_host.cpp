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

WebHost::WebHost() {
    zemrak_attach(this, &egaPalette[0].r, SoundStream::sampleRateHz,
                  static_cast<int>(soundBlockSamples));
}

WebHost::~WebHost() {
    zemrak_detach();
}

void WebHost::waitUntil(TimeUnits until) {
    sleepUntil(nanosecondsToReach(until));
}

void WebHost::sleepUntil(std::int64_t nanosecondsSinceMidnight) {
    for (;;) {
        const std::int64_t left = nanosecondsSinceMidnight - clock_.nanosecondsSinceMidnight();
        if (left <= 0) {
            return;
        }
        // Rounded up: the browser's timers wait whole milliseconds, and a wake a little early
        // would cost a sleep of one more, clamped by the browser to several.
        const std::int64_t sleepMs =
            (left + nanosecondsPerMillisecond - 1) / nanosecondsPerMillisecond;
        emscripten_sleep(static_cast<unsigned>(std::min(sleepMs, longestSleepMs)));
    }
}

void WebHost::collectKeys(KeyboardBuffer& keyboard) {
    typeRepeatsDue();
    for (const Keystroke& keystroke : typed_) {
        keyboard.push(keystroke);
    }
    typed_.clear();
}

void WebHost::showPage(const Page& shown) {
    zemrak_show_page(shown.data());
}

void WebHost::startTone(const ToneStart& tone) {
    lastToneEnd_ = std::max(lastToneEnd_, tone.start + tone.length);
    if (sound_) {
        sound_->startTone(tone);
    }
    zemrak_note_tone(tone.frequencyHz, sound_.has_value() ? 1 : 0);
}

void WebHost::waitForAnyKey() {
    typed_.clear();
    typematic_.stop();
    while (typed_.empty()) {
        sleepUntil(clock_.nanosecondsSinceMidnight() + longestSleepMs * nanosecondsPerMillisecond);
    }
}

void WebHost::finishSound() {
    if (!sound_) {
        return;
    }
    const std::int64_t giveUp = nanosecondsToReach(lastToneEnd_) + soundPatienceNanoseconds;
    while (sound_->busy() && clock_.nanosecondsSinceMidnight() < giveUp) {
        sleepUntil(clock_.nanosecondsSinceMidnight() + 5 * nanosecondsPerMillisecond);
    }
    sleepUntil(clock_.nanosecondsSinceMidnight() + soundTailNanoseconds);
}

KeyOutcome WebHost::keyDown(std::string_view domKey, int keyId, bool alt, bool typesText) {
    typeRepeatsDue();
    const KeyPress press = keyPressOf(domKey, alt);
    if (hostCommandFor(press) == HostCommand::toggleFullscreen) {
        return KeyOutcome::toggleFullscreen;
    }
    std::optional<Keystroke> keystroke = keystrokeFor(press);
    if (!keystroke && press.key == NamedKey::other && typesText) {
        keystroke = keystrokeForText(domKey);
    }
    if (!keystroke) {
        typematic_.stop();
        return KeyOutcome::ignored;
    }
    typed_.push_back(*keystroke);
    typematic_.press(keyId, *keystroke, Typematic::now());
    return KeyOutcome::typed;
}

void WebHost::keyUp(int keyId) {
    typeRepeatsDue();
    typematic_.release(keyId);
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

void WebHost::typeRepeatsDue() {
    const Typematic::Time now = Typematic::now();
    while (const std::optional<Keystroke> keystroke = typematic_.nextRepeat(now)) {
        typed_.push_back(*keystroke);
    }
}

}  // namespace zemrak
