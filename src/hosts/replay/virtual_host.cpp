/*
 * Waiting moves the clock forward at once, never back, and each collection of keys counts a frame.
 */
#include "hosts/replay/virtual_host.hpp"

#include <utility>

namespace zemrak {

void VirtualHost::waitUntil(TimeUnits until) {
    if (until > now_) {
        now_ = until;
    }
}

void VirtualHost::collectKeys(KeyboardBuffer& keyboard) {
    ++frame_;
    for (const Keystroke& keystroke : script_.keysFor(frame_)) {
        keyboard.push(keystroke);
    }
}

std::vector<ToneStart> VirtualHost::takeTones() {
    std::vector<ToneStart> tones;
    // The swap empties the store, so no tone is handed out twice.
    tones.swap(tones_);
    return tones;
}

}  // namespace zemrak
