#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/machine.hpp"
#include "soak/invariants.hpp"

namespace zemrak::soak {

// A broken rule, with where it happened.
class RunFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One run of the game on the virtual host, checked after every frame: keystrokes typed frame by
// frame, then Esc once the keyboard has drained, then the exit sequence.
class CheckedRun {
public:
    // Starts the game up and checks the start; throws RunFailure.
    explicit CheckedRun(long long startHundredths);

    // Types the keystrokes, runs one frame and checks what it left; throws RunFailure.
    void frame(std::span<const Keystroke> typed);
    // Quiet frames until no keystroke is waiting, a frame with Esc alone, which must end the
    // loop, and the exit sequence; throws RunFailure.
    void finish();

    const GameState& state() { return machine_.state(); }
    TimeUnits now() { return machine_.now(); }
    long long frames() const { return frames_; }
    // Everything typed so far as a key script that replays this run.
    std::string keyScript() const;
    long long startHundredths() const { return startHundredths_; }

private:
    struct TypedKey {
        long long frame;
        Keystroke keystroke;
    };

    // Runs the frame with these keystrokes typed; true when it read Esc.
    bool runCheckedFrame(std::span<const Keystroke> typed);
    [[noreturn]] void fail(const std::string& what) const;
    void failOn(const std::vector<std::string>& broken) const;

    long long startHundredths_;
    Machine machine_;
    InvariantChecker checker_;
    long long frames_ = 0;
    std::vector<TypedKey> typed_;
};

// "HH:MM:SS.hh", as the replay tool's --start takes it.
std::string timeOfDay(long long hundredths);

}  // namespace zemrak::soak
