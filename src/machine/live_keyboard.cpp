/*
 * Queues keystrokes from key presses, typed text and the repeat of a held key until take() empties
 * the queue. A text key types nothing in press(): it is remembered in textKey_ until typeText()
 * brings its character, which then starts the repeat.
 */
#include "machine/live_keyboard.hpp"

#include <utility>

namespace zemrak {

KeyMeaning LiveKeyboard::press(int keyId, const KeyPress& press, Time now) {
    // Repeats of the key held so far come first, to keep the queue in typing order.
    typeRepeatsDue(now);
    textKey_.reset();
    const KeyMeaning meaning = meaningOf(press);
    // A host command leaves the repeat of a held key running.
    if (meaning.command != HostCommand::none) {
        return meaning;
    }
    if (meaning.keystroke) {
        type(*meaning.keystroke);
        typematic_.press(keyId, *meaning.keystroke, now);
        return meaning;
    }
    // Like the PC's, the repeat belongs to the key pressed last, even one that types nothing.
    typematic_.stop();
    if (meaning.typesText) {
        textKey_ = keyId;
        textKeyHeld_ = true;
    }
    return meaning;
}

bool LiveKeyboard::typeText(std::string_view utf8, Time now) {
    if (!textKey_) {
        return false;
    }
    const std::optional<Keystroke> keystroke = keystrokeForText(utf8);
    if (keystroke) {
        typeRepeatsDue(now);
        type(*keystroke);
        // Text may arrive after its key was released; it is then typed once, without a repeat that
        // no release would end.
        if (textKeyHeld_) {
            typematic_.press(*textKey_, *keystroke, now);
        }
    }
    textKey_.reset();
    return keystroke.has_value();
}

void LiveKeyboard::release(int keyId, Time now) {
    typeRepeatsDue(now);
    typematic_.release(keyId);
    if (textKey_ == keyId) {
        textKeyHeld_ = false;
    }
}

std::vector<Keystroke> LiveKeyboard::take(Time now) {
    typeRepeatsDue(now);
    return std::exchange(typed_, {});
}

void LiveKeyboard::clear() {
    typed_.clear();
    typematic_.stop();
    textKey_.reset();
}

void LiveKeyboard::resume(const std::optional<Typematic::Repeat>& repeat) {
    clear();
    typematic_.resume(repeat);
}

void LiveKeyboard::typeRepeatsDue(Time now) {
    while (const std::optional<Keystroke> keystroke = typematic_.nextRepeat(now)) {
        type(*keystroke);
    }
}

}  // namespace zemrak
