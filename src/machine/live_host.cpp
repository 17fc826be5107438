#include "machine/live_host.hpp"

#include <algorithm>
#include <utility>

#include "platform/keyboard_buffer.hpp"

namespace zemrak {

namespace {
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
}  // namespace

void LiveHost::collectKeys(KeyboardBuffer& keyboard) {
    handlePendingEvents();
    ++frame_;
    const std::optional<TimeUnits> catchUp = time_.catchUp();
    const std::vector<Keystroke> typed = keyboard_.take(keyTime());
    if (recording_ != nullptr) {
        recording_->frameStarted(frame_, catchUp, typed);
    }
    for (const Keystroke keystroke : typed) {
        keyboard.push(keystroke);
    }
}

void LiveHost::startTone(const ToneStart& tone) {
    lastToneEnd_ = std::max(lastToneEnd_, tone.start + tone.length);
    if (keepTones_) {
        tones_.push_back(tone);
    }
    playTone(tone);
}

void LiveHost::record(RecordingWriter& recording, std::string_view program, std::string_view date) {
    recording_ = &recording;
    recording.begin(program, date, time_.now());
}

void LiveHost::frameEnded(std::uint32_t generatorState, bool last) {
    if (recording_ != nullptr) {
        recording_->frameEnded(frame_, generatorState, last);
    }
}

void LiveHost::noteInRecording(std::string_view comment) {
    if (recording_ != nullptr) {
        recording_->comment(comment);
    }
}

std::vector<ToneStart> LiveHost::takeTones() {
    return std::exchange(tones_, {});
}

void LiveHost::waitForAnyKey() {
    keyboard_.clear();
    while (!quitRequested_ && keyboard_.take(keyTime()).empty()) {
        sleepUntil(clock_.nanosecondsSinceMidnight() + nanosecondsPerSecond);
    }
}

void LiveHost::sleepFor(std::int64_t nanoseconds) {
    const std::int64_t due = clock_.nanosecondsSinceMidnight() + nanoseconds;
    while (clock_.nanosecondsSinceMidnight() < due) {
        sleepUntil(due);
    }
}

LiveKeyboard::Time LiveHost::keyTime() const {
    return std::chrono::duration_cast<LiveKeyboard::Time>(
        std::chrono::nanoseconds(clock_.nanosecondsSinceMidnight()));
}

}  // namespace zemrak
