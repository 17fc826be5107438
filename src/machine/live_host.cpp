#include "machine/live_host.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "machine/trace.hpp"

namespace zemrak {

namespace {
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
}  // namespace

LiveHost::LiveHost(const RealClock& clock)
    : clock_(clock), machine_(unitsAfterNanoseconds(clock.nanosecondsSinceMidnight())) {}

void LiveHost::record(RecordingWriter& recording, std::string_view program, std::string_view date) {
    recording_ = &recording;
    recording.begin(program, date, machine_.now());
}

LiveEnding LiveHost::play(LineSink* trace, const std::function<void(const Machine&)>& afterFrame) {
    if (trace != nullptr) {
        trace->writeLine(frameTraceLine(0, machine_.game(), {}));
    }
    bool escape = false;
    while (true) {
        waitFor(machine_.now());
        const std::vector<Keystroke> typed = collectTyped();
        const long long frame = machine_.frame() + 1;
        const TimeUnits real = unitsAfterNanoseconds(clock_.nanosecondsSinceMidnight());
        const std::optional<TimeUnits> catchUp =
            real - machine_.now() > unitsPerTick ? std::optional(real) : std::nullopt;
        if (recording_ != nullptr) {
            recording_->frameStarted(frame, catchUp, typed);
        }
        const StepReport& step = machine_.step(typed, catchUp);
        present(step);
        escape = step.escape;
        const bool last = escape || quitRequested_;
        if (trace != nullptr) {
            trace->writeLine(frameTraceLine(frame, machine_.game(), step.tones));
        }
        if (recording_ != nullptr) {
            recording_->frameEnded(frame, machine_.generatorState(), last);
        }
        if (afterFrame) {
            afterFrame(machine_);
        }
        if (last) {
            break;
        }
    }
    if (!escape) {
        noteInRecording("the game was closed after frame " + std::to_string(machine_.frame()) +
                        ": its replay ends there with --frames " +
                        std::to_string(machine_.frame()));
        machine_.endLoop();
    }
    const StepReport& exit = machine_.close();
    present(exit);
    if (trace != nullptr) {
        trace->writeLine(exitTraceLine(machine_.game(), exit.tones));
    }
    return escape ? LiveEnding::escape : LiveEnding::quitRequested;
}

std::vector<Keystroke> LiveHost::collectTyped() {
    handlePendingEvents();
    return keyboard_.take(keyTime());
}

void LiveHost::waitFor(TimeUnits time) {
    const std::int64_t due = nanosecondsToReach(time);
    while (clock_.nanosecondsSinceMidnight() < due) {
        sleepUntil(due);
    }
}

void LiveHost::present(const StepReport& step) {
    for (const ToneStart& tone : step.tones) {
        waitFor(tone.start);
        lastToneEnd_ = std::max(lastToneEnd_, tone.start + tone.length);
        playTone(tone);
    }
    if (step.shownAt) {
        waitFor(*step.shownAt);
        showPage(machine_.shownPage());
    }
}

void LiveHost::noteInRecording(std::string_view comment) {
    if (recording_ != nullptr) {
        recording_->comment(comment);
    }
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
