/*
 * Keeps one held key and counts its repeats; each nextRepeat call hands out at most one, so late
 * callers catch up.
 */
#include "machine/typematic.hpp"

namespace zemrak {

void Typematic::press(int key, Keystroke keystroke, Time at) {
    key_ = key;
    keystroke_ = keystroke;
    pressedAt_ = at;
    repeats_ = 0;
}

void Typematic::release(int key) {
    // Releasing an earlier key leaves the later one repeating.
    if (key_ == key) {
        key_.reset();
    }
}

std::optional<Keystroke> Typematic::nextRepeat(Time now) {
    if (!key_) {
        return std::nullopt;
    }
    // Counted from the press, so that the rate holds exactly however the calls fall.
    const Time due =
        pressedAt_ + delay + repeats_ * Time{std::chrono::seconds{1}} / repeatsPerSecond;
    // The first four fall due 500000, 533333, 566666 and 600000 microseconds after the press.
    if (now < due) {
        return std::nullopt;
    }
    ++repeats_;
    return keystroke_;
}

std::optional<Typematic::Repeat> Typematic::repeat() const {
    if (!key_) {
        return std::nullopt;
    }
    return Repeat{*key_, keystroke_, pressedAt_, repeats_};
}

void Typematic::resume(const std::optional<Repeat>& repeat) {
    key_.reset();
    if (repeat) {
        press(repeat->key, repeat->keystroke, repeat->pressedAt);
        // Must follow press, which zeroes the count.
        repeats_ = repeat->repeats;
    }
}

}  // namespace zemrak
