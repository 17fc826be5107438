/*
 * Tests the soak run's checks themselves, both the rules on a single state and the time rules
 * between frames. The state tests take the sound state after start-up, spoil it on purpose and
 * look at the messages or the phase that result. The time tests feed hand-made tones and end times
 * to a checker started at unit 3200. Expecting exactly one message shows that a fault is found and
 * that it does not set off other rules.
 */
#include "soak/invariants.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "machine/machine.hpp"
#include "platform/clock.hpp"

namespace zemrak::soak {
namespace {

// The state right after start-up, at noon: on the title, every object at its first place.
GameState startState() {
    // Returns a copy, since the Machine is gone once this statement ends.
    return Machine(startTimeUnits(12LL * 360000)).state();
}

TEST(InvariantsTest, StartStateIsTitleAndBreaksNothing) {
    const GameState s = startState();
    EXPECT_EQ(phaseOf(s), Phase::title);
    EXPECT_TRUE(brokenStateRules(s).empty());
}

struct Breakage {
    const char* what;
    std::function<void(GameState&)> apply;
    const char* named;  // a word the one message must contain
};

TEST(InvariantsTest, EachBrokenRuleGivesOneMessage) {
    // Each value breaks a single rule: energy 4 is no multiple of 3, whereas -3 is one and fails
    // only for being negative. Messages count objects from 1, so hazards[2] is "hazard 3".
    const std::vector<Breakage> breakages{
        {"energy 4", [](GameState& s) { s.energy = 4; }, "multiple of 3"},
        {"energy -3", [](GameState& s) { s.energy = -3; }, "energy"},
        {"flightTicks 1.5", [](GameState& s) { s.flightTicks = 1.5f; }, "flightTicks"},
        {"bonus 6", [](GameState& s) { s.hazardSpeedBonus = 6; }, "hazardSpeedBonus"},
        {"chime 2", [](GameState& s) { s.titleChimePending = 2; }, "titleChimePending"},
        {"grazed 0.5", [](GameState& s) { s.hazards[2].grazed = 0.5f; }, "hazard 3 grazed"},
        // Hazard 4 is 15 wide: x 14 would have been parked at the right edge.
        {"hazard 4 x 14", [](GameState& s) { s.hazards[3].x = 14; }, "hazard 4 x"},
        // Hazard 2 is 43 high: its top edge may go down to 157.
        {"hazard 2 y 158", [](GameState& s) { s.hazards[1].y = 158; }, "hazard 2 y"},
        {"orb x 7", [](GameState& s) { s.energyOrbs[0].x = 7; }, "energy orb 1 x"},
        {"shield orb y 196", [](GameState& s) { s.shieldOrb.y = 196; }, "shield orb y"},
        {"flight ship at 305",
         [](GameState& s) {
             s.onTitle = 0;
             s.shipX = 305;
         },
         "shipX"},
        {"ending still taking keys", [](GameState& s) { s.endingActive = 1; }, "no phase"},
    };
    for (const Breakage& breakage : breakages) {
        GameState s = startState();
        breakage.apply(s);
        const std::vector<std::string> broken = brokenStateRules(s);
        // Has to be an ASSERT, because front() on an empty vector below would be undefined.
        ASSERT_EQ(broken.size(), 1U) << breakage.what;
        EXPECT_NE(broken.front().find(breakage.named), std::string::npos)
            << breakage.what << ": " << broken.front();
    }
}

TEST(InvariantsTest, FlagsFormTheFourPhasesOnly) {
    // One state is changed step by step, so the order matters: the ending at the bottom still has
    // onTitle at 1 from the step before.
    GameState s = startState();
    s.onTitle = 0;
    EXPECT_EQ(phaseOf(s), Phase::flight);
    s.crashed = 1;
    EXPECT_EQ(phaseOf(s), Phase::wreck);
    s.onTitle = 1;
    EXPECT_EQ(phaseOf(s), std::nullopt);  // a wreck on the title
    s.crashed = 0;
    s.endingActive = 1;
    s.inputEnabled = 0;
    EXPECT_EQ(phaseOf(s), Phase::ending);
}

// A frame starting at tick 100 (unit 3200): the tone of half a tick lasts 16 units.
class FrameTimeTest : public ::testing::Test {
protected:
    GameState state = startState();
    InvariantChecker checker{3200};
};

TEST_F(FrameTimeTest, PauseOfTwoTicksAfterATonePasses) {
    const std::vector<ToneStart> tones{{300, 0.5, 3200, 16}, {200, 0.5, 3216, 16}};
    // The second tone may start at 3216, the very unit where the first ends. The pause counts from
    // the start of the last tone, so 64 units are two ticks of 32.
    EXPECT_TRUE(checker.afterFrame(state, 3216 + 64, tones).empty());
}

TEST_F(FrameTimeTest, FrameEndingInTheSameTickBreaksTime) {
    // Tick 100 covers units 3200 to 3231, so the clock has not reached a new tick; 3232 would be
    // the next.
    EXPECT_EQ(checker.afterFrame(state, 3231, {}).size(), 1U);
}

TEST_F(FrameTimeTest, PauseOfMoreThanFourTicksBreaksTime) {
    EXPECT_EQ(checker.afterFrame(state, 3200 + 4 * 32 + 1, {}).size(), 1U);
}

TEST_F(FrameTimeTest, OverlappingTonesBreakTime) {
    // The second tone starts 6 units before the first ends at 3216. The frame's end at 3264 keeps
    // to the pause limits, leaving the overlap as the only fault.
    const std::vector<ToneStart> tones{{300, 0.5, 3200, 16}, {200, 0.5, 3210, 16}};
    EXPECT_EQ(checker.afterFrame(state, 3264, tones).size(), 1U);
}

TEST_F(FrameTimeTest, ExitNeedsTheSixTonesOfTheExitCue) {
    std::vector<ToneStart> tones;
    for (TimeUnits start = 3200; start < 3200 + 6 * 16; start += 16) {
        tones.push_back({100, 0.5, start, 16});
    }
    // The sixth tone starts at 3280, and the exit is timed at that start, not at the tone's end.
    EXPECT_TRUE(checker.afterExit(3280, tones).empty());
    // A checker remembers the last time and tone end it saw, so the same tones need a new one.
    // With five tones the last starts at 3264, which keeps the exit time right and only the count
    // wrong.
    InvariantChecker another{3200};
    tones.pop_back();
    EXPECT_EQ(another.afterExit(3264, tones).size(), 1U);
}

}  // namespace
}  // namespace zemrak::soak
