/*
 * Holds keystrokes in a ring, written at tail_ and read at head_, and turns each into text as it
 * is read.
 */
#include "platform/keyboard_buffer.hpp"

namespace zemrak {

KeyText::KeyText(Keystroke keystroke) {
    if (keystroke.code == 0) {
        chars_ = {0, keystroke.scanCode};
        size_ = 2;
    } else {
        chars_ = {keystroke.code, 0};
        size_ = 1;
    }
}

bool KeyboardBuffer::push(Keystroke keystroke) {
    // With head_ 0 and tail_ 15, next wraps to 0 and the push is refused, leaving the 15 waiting
    // keystrokes untouched.
    const int next = (tail_ + 1) % slots;
    if (next == head_) {
        return false;
    }
    ring_[static_cast<std::size_t>(tail_)] = keystroke;
    tail_ = next;
    return true;
}

KeyText KeyboardBuffer::read() {
    if (head_ == tail_) {
        return {};
    }
    const Keystroke keystroke = ring_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % slots;
    return KeyText(keystroke);
}

}  // namespace zemrak
