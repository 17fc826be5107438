/*
 * Drives the machine frame by frame and turns any broken rule or FatalError into a RunFailure that
 * names the start time and the frame. Both frame() and finish() go through runCheckedFrame(),
 * which steps the machine and hands the resulting state, time and tones to the checker. Typed keys
 * are recorded along the way, so a failed run can be written out as a script. finish() closes the
 * machine and so comes last.
 */
#include "soak/checked_run.hpp"

#include "platform/clock.hpp"
#include "platform/fatal_error.hpp"
#include "world/game.hpp"

namespace zemrak::soak {

namespace {

// The buffer holds 15 keystrokes and every frame takes one, so this many quiet frames empty it.
constexpr int drainFrames = KeyboardBuffer::capacity + 1;

// Code 0 marks an extended key, which is told by its scan code: scan code 71 gives "ext:71", while
// character 65 gives "char:65".
std::string keyWord(Keystroke keystroke) {
    if (keystroke.code == 0) {
        switch (keystroke.scanCode) {
            case keys::right:
                return "right";
            case keys::left:
                return "left";
            case keys::up:
                return "up";
            case keys::down:
                return "down";
            default:
                return "ext:" + std::to_string(keystroke.scanCode);
        }
    }
    switch (keystroke.code) {
        case keys::enter:
            return "enter";
        case keys::space:
            return "space";
        case keys::escape:
            return "esc";
        default:
            return "char:" + std::to_string(keystroke.code);
    }
}

}  // namespace

// An hour is 360000 hundredths and a minute 6000, so 4529678 gives "12:34:56.78". The value must
// not be negative, and the hours must fit two digits.
std::string timeOfDay(long long hundredths) {
    const auto twoDigits = [](long long value) {
        return std::string{static_cast<char>('0' + value / 10),
                           static_cast<char>('0' + value % 10)};
    };
    return twoDigits(hundredths / 360000) + ":" + twoDigits(hundredths / 6000 % 60) + ":" +
           twoDigits(hundredths / 100 % 60) + "." + twoDigits(hundredths % 100);
}

// The checker starts from the machine's time, so machine_ has to stay declared before checker_. A
// failure here reports frame 0.
CheckedRun::CheckedRun(long long startHundredths)
    : startHundredths_(startHundredths),
      machine_(startTimeUnits(startHundredths)),
      checker_(machine_.now()) {
    failOn(brokenStateRules(machine_.state()));
}

void CheckedRun::frame(std::span<const Keystroke> typed) {
    for (const Keystroke& keystroke : typed) {
        // Recorded before the frame runs, so the script also holds the keys of a frame that fails;
        // the count only goes up in runCheckedFrame().
        typed_.push_back({frames_ + 1, keystroke});
    }
    if (runCheckedFrame(typed)) {
        fail("the frame read Esc, which was never typed");
    }
}

void CheckedRun::finish() {
    for (int quiet = 0; quiet < drainFrames; ++quiet) {
        frame({});
    }
    const Keystroke escape = Keystroke::character(keys::escape);
    typed_.push_back({frames_ + 1, escape});
    // Bypasses frame(), which treats reading Esc as a failure. The buffer must be empty by now, or
    // this frame would take an older key instead.
    if (!runCheckedFrame(std::span(&escape, 1))) {
        fail("Esc typed into an empty keyboard buffer did not end the loop");
    }
    try {
        const StepReport& exit = machine_.close();
        failOn(checker_.afterExit(exit.end, exit.tones));
    } catch (const FatalError& error) {
        fail(error.what());
    }
    if (machine_.game().platform.keyboard.pending() != 0) {
        fail("keystrokes are still waiting after the exit sequence");
    }
}

bool CheckedRun::runCheckedFrame(std::span<const Keystroke> typed) {
    ++frames_;
    try {
        const StepReport& step = machine_.step(typed);
        failOn(checker_.afterFrame(machine_.state(), machine_.now(), step.tones));
        return step.escape;
    } catch (const FatalError& error) {
        fail(error.what());
    }
}

std::string CheckedRun::keyScript() const {
    std::string script = "# zemrak-replay --start " + timeOfDay(startHundredths_) + "\n";
    long long lineFrame = 0;
    // Keys of one frame share a line and frames without keys get none: right and up in frame 3
    // give "3 right up". Frames count from 1, so lineFrame 0 means no line has begun.
    for (const TypedKey& key : typed_) {
        if (key.frame != lineFrame) {
            if (lineFrame != 0) {
                script += '\n';
            }
            script += std::to_string(key.frame);
            lineFrame = key.frame;
        }
        script += ' ' + keyWord(key.keystroke);
    }
    if (lineFrame != 0) {
        script += '\n';
    }
    return script;
}

void CheckedRun::fail(const std::string& what) const {
    throw RunFailure("start " + timeOfDay(startHundredths_) + ", frame " + std::to_string(frames_) +
                     ": " + what);
}

void CheckedRun::failOn(const std::vector<std::string>& broken) const {
    if (broken.empty()) {
        return;
    }
    std::string what = broken.front();
    for (std::size_t i = 1; i < broken.size(); ++i) {
        what += "; " + broken[i];
    }
    fail(what);
}

}  // namespace zemrak::soak
