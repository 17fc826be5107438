/*
 * Stages a frame's keystrokes and start time in type, uses both up in collectKeys, and gathers
 * tones until they are taken.
 */
#include "machine/virtual_host.hpp"

#include <utility>

namespace zemrak {

void VirtualHost::restart(TimeUnits start) {
    now_ = start;
    keys_ = {};
    startAt_.reset();
    tones_.clear();
    shownAt_.reset();
}

void VirtualHost::waitUntil(TimeUnits until) {
    // A time already past leaves now_ unchanged.
    if (until > now_) {
        now_ = until;
    }
}

void VirtualHost::collectKeys(KeyboardBuffer& keyboard) {
    if (startAt_) {
        now_ = *startAt_;
    }
    for (const Keystroke keystroke : keys_) {
        keyboard.push(keystroke);
    }
    keys_ = {};
    startAt_.reset();
}

void VirtualHost::type(std::span<const Keystroke> keys, std::optional<TimeUnits> startAt) {
    keys_ = keys;
    startAt_ = startAt;
}

std::vector<ToneStart> VirtualHost::takeTones() {
    // The grown room leaves with the result, unlike in restart.
    return std::exchange(tones_, {});
}

}  // namespace zemrak
