#include "hosts/web/web_host.hpp"

#include "hosts/web/page_bridge.hpp"
#include "hosts/web/web_keys.hpp"
#include "platform/palette.hpp"

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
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

void WebHost::showPage(const Page& shown) {
    zemrak_show_page(shown.data());
}

void WebHost::playTone(const ToneStart& tone) {
    if (sound_) {
        sound_->startTone(tone);
    }
    zemrak_note_tone(tone.frequencyHz, sound_.has_value() ? 1 : 0);
}

std::optional<std::int64_t> WebHost::soundEndsBy() const {
    if (!sound_ || !sound_->busy()) {
        return std::nullopt;
    }
    return nanosecondsToReach(lastToneEnd()) + soundPatienceNanoseconds;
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
