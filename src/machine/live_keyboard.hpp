#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "machine/key_translation.hpp"
#include "machine/typematic.hpp"
#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// The keyboard of a live host: key presses and releases become the PC's keystrokes, typed in
// order and repeated while held, until the game collects them. Keys are told apart by a
// number of the host's choosing, so that a release finds its press.
class LiveKeyboard {
public:
    using Time = Typematic::Time;

    // A key went down. Its keystroke is typed, or, when the key types text, the text the host
    // hands to typeText next; a host command is left to the host to carry out.
    KeyMeaning press(int keyId, const KeyPress& press, Time now);
    // The text of the key pressed last, when that key types text; true when it typed a
    // keystroke.
    bool typeText(std::string_view utf8, Time now);
    void release(int keyId, Time now);
    // A key let go outside the window sends no release.
    void focusLost() { typematic_.stop(); }

    // The keystrokes typed since the last call, the repeats due by now included, oldest first.
    std::vector<Keystroke> take(Time now);
    // Forgets what was typed and ends the repeat.
    void clear();

    // Where the repeat stands, for a host that saves its session right after a take().
    std::optional<Typematic::Repeat> repeat() const { return typematic_.repeat(); }
    // Goes on from such a save: nothing typed, and the repeat as it stood.
    void resume(const std::optional<Typematic::Repeat>& repeat);

private:
    void type(Keystroke keystroke) { typed_.push_back(keystroke); }
    void typeRepeatsDue(Time now);

    std::vector<Keystroke> typed_;
    Typematic typematic_;
    // The key pressed last when it types text, which follows it.
    std::optional<int> textKey_;
    bool textKeyHeld_ = false;
};

}  // namespace zemrak
