#include "machine/virtual_host.hpp"

#include <string>
#include <utility>

#include "machine/recording_mismatch.hpp"

namespace zemrak {

void VirtualHost::waitUntil(TimeUnits until) {
    if (until > now_) {
        now_ = until;
    }
}

void VirtualHost::collectKeys(KeyboardBuffer& keyboard) {
    ++frame_;
    if (const TimeMark* mark = script_.timeMarkFor(frame_)) {
        if (mark->value < now_) {
            throw RecordingMismatch(mark->line,
                                    "frame " + std::to_string(frame_) +
                                        " should start at at:" + std::to_string(mark->value) +
                                        ", but the time is already " + std::to_string(now_));
        }
        now_ = mark->value;
    }
    for (const Keystroke& keystroke : script_.keysFor(frame_)) {
        keyboard.push(keystroke);
    }
}

std::vector<ToneStart> VirtualHost::takeTones() {
    std::vector<ToneStart> tones;
    tones.swap(tones_);
    return tones;
}

}  // namespace zemrak
