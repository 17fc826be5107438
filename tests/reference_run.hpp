#pragma once

#include <gtest/gtest.h>

#include <span>

#include "reference_game.hpp"
#include "scenario.hpp"

namespace zemrak::testing {

// The game on the virtual host and the reference game, run side by side from the same start:
// after every frame they must agree on every field of the state, the shown page, the tones
// started, the generator and the time.
class ReferenceRun {
public:
    explicit ReferenceRun(long long startHundredths = noon);
    ReferenceRun(const ReferenceRun&) = delete;
    ReferenceRun& operator=(const ReferenceRun&) = delete;

    // The game's state, to be set by hand before adopt().
    GameState& state() { return scenario_.state(); }
    Scenario& scenario() { return scenario_; }
    const GameState& referenceState() { return reference_.state(); }
    // The reference takes the game's state as it now stands.
    void adopt() { reference_.state() = scenario_.state(); }

    // Types the keystrokes, runs a frame of each and compares them.
    ::testing::AssertionResult frame(std::span<const Keystroke> typed = {});
    // Frames until one disagrees, or until `count` have run or `until` holds after a frame.
    template <typename Stop>
    ::testing::AssertionResult framesUntil(int count, Stop until) {
        for (int i = 0; i < count; ++i) {
            if (::testing::AssertionResult agreed = frame(); !agreed) {
                return agreed;
            }
            if (until(state())) {
                break;
            }
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult frames(int count) {
        return framesUntil(count, [](const GameState&) { return false; });
    }
    ::testing::AssertionResult closeGame();
    // Whether the two agree now; the first call compares the start-up.
    ::testing::AssertionResult agree();

    long long framesRun() const { return frames_; }
    // The tones of the last frame compared.
    const std::vector<ToneStart>& lastTones() const { return lastTones_; }

private:
    Scenario scenario_;
    ReferencePictures pictures_;
    ReferenceGame reference_;
    long long frames_ = 0;
    std::vector<ToneStart> lastTones_;
};

// Every field in which two states differ, as "name: game value / reference value".
std::vector<std::string> stateDifferences(const GameState& game, const GameState& reference);

}  // namespace zemrak::testing
