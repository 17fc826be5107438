/*
 * Drives the machine on the real clock, stage by stage. advance() does what is due and returns the
 * next moment to wait for; play() sleeps until then and calls it again. runFrame() computes a
 * whole frame at once, present() lets its tones and page out at their times, and frameDone() moves
 * on to the next frame or to the exit sequence, which goes out through present() too. The
 * machine's last report carries the tones and times between these calls, so no new step may run
 * before present() returns nothing.
 */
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
    // Starts at the machine's present time, so call this before the first frame: frames already
    // run are not written.
    recording.begin(program, date, machine_.now());
}

LiveEnding LiveHost::play(LineSink* trace, const std::function<void(const Machine&)>& afterFrame) {
    while (const std::optional<std::int64_t> wake = advance(trace, afterFrame)) {
        // sleepUntil may return early, after handling an event, so the clock is checked again.
        while (clock_.nanosecondsSinceMidnight() < *wake) {
            sleepUntil(*wake);
        }
    }
    return ending();
}

std::optional<std::int64_t> LiveHost::advance(
    LineSink* trace, const std::function<void(const Machine&)>& afterFrame) {
    while (true) {
        switch (stage_) {
            case Stage::starting:
                if (trace != nullptr) {
                    trace->writeLine(frameTraceLine(0, machine_.game(), {}));
                }
                stage_ = Stage::beforeFrame;
                break;
            case Stage::beforeFrame: {
                const std::int64_t due = nanosecondsToReach(machine_.now());
                if (clock_.nanosecondsSinceMidnight() < due) {
                    return due;
                }
                runFrame();
                break;
            }
            case Stage::presenting:
                if (const std::optional<std::int64_t> next = present(machine_.lastStep())) {
                    return next;
                }
                frameDone(trace, afterFrame);
                break;
            case Stage::presentingExit:
                if (const std::optional<std::int64_t> next = present(machine_.lastStep())) {
                    return next;
                }
                if (trace != nullptr) {
                    trace->writeLine(exitTraceLine(machine_.game(), machine_.lastStep().tones));
                }
                stage_ = Stage::over;
                break;
            case Stage::over:
                return std::nullopt;
        }
    }
}

void LiveHost::runFrame() {
    const std::vector<Keystroke> typed = collectTyped();
    const long long frame = machine_.frame() + 1;
    // Read after the keys are collected, so that time spent handling events counts as lag. With
    // the machine at 1000, a clock at 1000 + unitsPerTick gives no catch-up; one unit more does,
    // and the frame starts at the clock's time.
    const TimeUnits real = unitsAfterNanoseconds(clock_.nanosecondsSinceMidnight());
    const std::optional<TimeUnits> catchUp =
        real - machine_.now() > unitsPerTick ? std::optional(real) : std::nullopt;
    // Written before the step, so that a frame that throws still leaves its keys in the recording.
    if (recording_ != nullptr) {
        recording_->frameStarted(frame, catchUp, typed);
    }
    machine_.step(typed, catchUp);
    tonesSounded_ = 0;
    stage_ = Stage::presenting;
}

void LiveHost::frameDone(LineSink* trace, const std::function<void(const Machine&)>& afterFrame) {
    // Refers to the machine's own report, which close() below refills: read what the frame left
    // before that.
    const StepReport& step = machine_.lastStep();
    escape_ = step.escape;
    const bool last = escape_ || quitRequested_;
    if (trace != nullptr) {
        trace->writeLine(frameTraceLine(step.frame, machine_.game(), step.tones));
    }
    if (recording_ != nullptr) {
        recording_->frameEnded(step.frame, machine_.generatorState(), last);
    }
    if (afterFrame) {
        afterFrame(machine_);
    }
    if (!last) {
        stage_ = Stage::beforeFrame;
        return;
    }
    if (!escape_) {
        noteInRecording("the game was closed after frame " + std::to_string(machine_.frame()) +
                        ": its replay ends there with --frames " +
                        std::to_string(machine_.frame()));
        // close() throws unless the loop has ended. Esc ends it within the step; a quit request
        // has to do it here.
        machine_.endLoop();
    }
    machine_.close();
    tonesSounded_ = 0;
    stage_ = Stage::presentingExit;
}

std::optional<std::int64_t> LiveHost::present(const StepReport& step) {
    const std::int64_t now = clock_.nanosecondsSinceMidnight();
    // The count outlives the call: after a wait, the loop goes on with the tone it stopped at and
    // repeats none.
    for (; tonesSounded_ < step.tones.size(); ++tonesSounded_) {
        const ToneStart& tone = step.tones[tonesSounded_];
        if (now < nanosecondsToReach(tone.start)) {
            return nanosecondsToReach(tone.start);
        }
        lastToneEnd_ = std::max(lastToneEnd_, tone.start + tone.length);
        playTone(tone);
    }
    // Reached only when all tones have started, so a page due earlier waits for them. The exit
    // sequence has no page time and shows nothing here.
    if (step.shownAt) {
        if (now < nanosecondsToReach(*step.shownAt)) {
            return nanosecondsToReach(*step.shownAt);
        }
        showPage(machine_.shownPage());
    }
    return std::nullopt;
}

std::vector<Keystroke> LiveHost::collectTyped() {
    handlePendingEvents();
    return keyboard_.take(keyTime());
}

void LiveHost::noteInRecording(std::string_view comment) {
    if (recording_ != nullptr) {
        recording_->comment(comment);
    }
}

void LiveHost::waitForAnyKey() {
    // Keys typed earlier must not end the wait.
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
