/*
 * Checks the ship's movement rules one at a time: steering, the finish zone flag, drift, and the
 * clamp with its jitter. A test writes the GameState fields that matter, calls one rule, and
 * compares the ship's place, the flag or the keyboard buffer. Apart from the finish zone test,
 * each case gets a fresh Scenario, so nothing carries over. The two jitter tests repeat their
 * cases after different waits to meet different random draws.
 */
#include "rules/ship_control.hpp"

#include <gtest/gtest.h>

#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::callsBetween;
using testing::Scenario;

// The step is 5 pixels, or 15 with the shield, and is taken whole only while it lands within 1 to
// 304 across and 1 to 192 down; otherwise the ship moves 1. Without the shield, right takes 299 to
// 304, but 300 would reach 305 and so becomes 301.
TEST(SteerShip, TakesFullStepsAwayFromTheEdgesAndOnePixelNearThem) {
    struct Case {
        std::uint8_t scanCode;
        float shield;
        float x, y;
        float expectedX, expectedY;
    };
    const Case cases[] = {
        {keys::right, 0, 299, 50, 304, 50}, {keys::right, 0, 300, 50, 301, 50},
        {keys::right, 1, 289, 50, 304, 50}, {keys::right, 1, 290, 50, 291, 50},
        {keys::left, 0, 6, 50, 1, 50},      {keys::left, 0, 5, 50, 4, 50},
        {keys::left, 1, 16, 50, 1, 50},     {keys::left, 1, 15, 50, 14, 50},
        {keys::up, 0, 50, 6, 50, 1},        {keys::up, 0, 50, 5, 50, 4},
        {keys::up, 1, 50, 16, 50, 1},       {keys::up, 1, 50, 15, 50, 14},
        {keys::down, 0, 50, 187, 50, 192},  {keys::down, 0, 50, 188, 50, 189},
        {keys::down, 1, 50, 177, 50, 192},  {keys::down, 1, 50, 178, 50, 179},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        GameState& s = scenario.state();
        s.shieldActive = c.shield;
        s.shipX = c.x;
        s.shipY = c.y;
        s.key = KeyText(Keystroke::extended(c.scanCode));
        steerShip(scenario.game());
        EXPECT_EQ(s.shipX, c.expectedX) << int{c.scanCode} << " shield " << c.shield;
        EXPECT_EQ(s.shipY, c.expectedY) << int{c.scanCode} << " shield " << c.shield;
    }
}

TEST(SteerShip, AHandledArrowDiscardsWaitingKeysAndOthersDoNot) {
    struct Case {
        KeyText key;
        float inputEnabled;
        // Two keystrokes wait beforehand, so 0 means the buffer was emptied and 2 that it was left
        // alone.
        int pendingAfter;
    };
    const Case cases[] = {
        {KeyText(Keystroke::extended(keys::up)), 1, 0},
        {KeyText(Keystroke::extended(keys::up)), 0, 2},  // the ending ignores arrows
        {KeyText(Keystroke::character(keys::enter)), 1, 2},
        {KeyText(Keystroke::extended(71)), 1, 2},  // Home is no ship key
        {KeyText(), 1, 2},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        KeyboardBuffer& keyboard = scenario.game().platform.keyboard;
        keyboard.push(Keystroke::character(keys::escape));
        keyboard.push(Keystroke::extended(keys::right));
        // The key to act on is the one already in the state; the right arrow waiting in the buffer
        // must not move the ship.
        scenario.state().key = c.key;
        scenario.state().inputEnabled = c.inputEnabled;
        const float x = scenario.state().shipX;
        steerShip(scenario.game());
        EXPECT_EQ(keyboard.pending(), c.pendingAfter);
        if (c.pendingAfter != 0) {
            EXPECT_EQ(scenario.state().shipX, x);
        }
    }
}

TEST(UpdateFinishZone, StartsAt290) {
    Scenario scenario;
    GameState& s = scenario.state();
    for (const auto& [x, zone] : {std::pair{289.5f, 0.0f}, {290.0f, 1.0f}, {304.0f, 1.0f}}) {
        s.shipX = x;
        // Starting from the opposite value makes the rule clear the flag at 289.5 as well as set
        // it at 290.
        s.atRightEdge = 1 - zone;
        updateFinishZone(scenario.game());
        EXPECT_EQ(s.atRightEdge, zone) << x;
    }
}

TEST(DriftShip, DriftsOutsideTheZoneAndTheWreckRunsOn) {
    struct Case {
        float endingActive, atRightEdge, crashed;
        float x, expectedX;
    };
    // Outside the zone the wreck runs 15 and drifts 1, from 100 to 116; inside it the drift stops
    // and the run shrinks to 1.
    const Case cases[] = {
        {0, 0, 0, 100, 101},  // drift
        {0, 1, 0, 290, 290},  // no drift in the finish zone
        {1, 0, 0, 15, 15},    // nor during the ending
        {0, 0, 1, 100, 116},  // the wreck's run plus the drift
        {0, 1, 1, 295, 296},  // the wreck creeps in the zone
    };
    for (const Case& c : cases) {
        Scenario scenario;
        GameState& s = scenario.state();
        s.endingActive = c.endingActive;
        s.atRightEdge = c.atRightEdge;
        s.crashed = c.crashed;
        s.shipX = c.x;
        driftShip(scenario.game());
        EXPECT_EQ(s.shipX, c.expectedX);
    }
}

TEST(SteadyShip, ClampsThenJittersByHalves) {
    struct Case {
        float x, y;
        float clampedX, clampedY;
    };
    // The limits do not all stop the ship at a fixed place: 4.5 becomes 5.5, a push of 1, and 305
    // drops to 300 while 304.5 stays.
    const Case cases[] = {{4, 100, 5, 100}, {305, 100, 300, 100}, {100, 190, 100, 188},
                          {100, 6, 100, 7}, {4.5f, 50, 5.5f, 50}, {304.5f, 50, 304.5f, 50}};
    for (const Case& c : cases) {
        for (int tick = 0; tick < 12; ++tick) {
            Scenario scenario;
            scenario.waitTicks(tick);
            GameState& s = scenario.state();
            s.shipX = c.x;
            s.shipY = c.y;
            steadyShip(scenario.game());
            // Both axes jitter the same way, right and down for wobbleDir 0, else left and up. The
            // sign folds the two into one check: 99.5 from 100 with wobbleDir 1 gives 0.5. Halves
            // are exact in a float, so comparing with == works.
            const float sign = s.wobbleDir == 0 ? 1.0f : -1.0f;
            const float dx = (s.shipX - c.clampedX) * sign;
            const float dy = (s.shipY - c.clampedY) * sign;
            EXPECT_TRUE(dx == 0 || dx == 0.5f || dx == 1) << c.x << " -> " << s.shipX;
            EXPECT_TRUE(dy == 0 || dy == 0.5f || dy == 1) << c.y << " -> " << s.shipY;
        }
    }
}

TEST(SteadyShip, DrawsTheDirectionAlwaysAndEachMoveOnlyWhenItsTestPasses) {
    // At x 304 the move towards the lower right fails its x test (304 < 303 is false); at x 1,
    // which the clamp takes to 2, the move towards the upper left fails its (2 > 2 is false).
    struct Case {
        float x;
        float stuckDirection;  // the wobbleDir whose x move is not made
        float stuckX;
    };
    const Case cases[] = {{304, 0, 304}, {1, 1, 2}};
    for (const Case& c : cases) {
        bool sawEachDirection[2] = {false, false};
        for (int tick = 0; tick < 20; ++tick) {
            Scenario scenario;
            scenario.waitTicks(tick);
            GameState& s = scenario.state();
            s.shipX = c.x;
            s.shipY = 100;
            // Read after the wait, so that only the draws of steadyShip are counted.
            const std::uint32_t before = scenario.game().platform.generator.state();
            steadyShip(scenario.game());
            const int calls = callsBetween(before, scenario.game().platform.generator.state());
            if (s.wobbleDir == c.stuckDirection) {
                // One draw picks the direction and one the y move, whose test passes at 100; the x
                // move would be the third.
                EXPECT_EQ(calls, 2) << c.x;
                EXPECT_EQ(s.shipX, c.stuckX);
            } else {
                EXPECT_EQ(calls, 3) << c.x;
            }
            sawEachDirection[static_cast<int>(s.wobbleDir)] = true;
        }
        EXPECT_TRUE(sawEachDirection[0] && sawEachDirection[1]) << c.x;
    }
}

}  // namespace
}  // namespace zemrak
