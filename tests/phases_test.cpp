/*
 * Checks how a flight starts and how it ends: leaving the title on a key, the wreck and restart at
 * the right edge, and the finish that leads into the ending. Some tests fill in the state and call
 * the rule functions directly, so that the ship stands at an exact x; others run whole frames,
 * where key, drift, rules, drawing and sound act together. The number in a script is the frame its
 * key comes in, which is why a test with "2 right" runs one frame, prepares the flight and only
 * then runs the frame it is about.
 */
#include "rules/phases.hpp"

#include <gtest/gtest.h>

#include "rules/ship_control.hpp"
#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::Scenario;

// A flight near the finish zone: ship at the given x, the given energy, nothing else close.
void setUpNearTheZone(Scenario& scenario, float x, float energy, float shield = 0) {
    // The values below go in after startFlight, so that they hold whatever it placed. Hazards at
    // the top and orbs at the bottom keep collisions and pickups from changing the energy or
    // shield a test has chosen.
    scenario.startFlight();
    GameState& s = scenario.state();
    s.shipX = x;
    s.energy = energy;
    s.shieldActive = shield;
    s.flightTicks = 10;
    for (Hazard& hazard : s.hazards) {
        hazard.y = 0;
        hazard.active = 0;
    }
    s.shieldOrb.y = 180;
    for (EnergyOrb& orb : s.energyOrbs) {
        orb.y = 180;
    }
}

TEST(StartKey, EnterOrSpaceLeaveTheTitleWithTheStartCue) {
    for (const char* script : {"1 enter", "1 space"}) {
        Scenario scenario(script);
        scenario.frame();
        const GameState& s = scenario.state();
        EXPECT_EQ(s.onTitle, 0) << script;
        EXPECT_EQ(s.flightTicks, 1) << "the start frame already counts";
        EXPECT_EQ(s.titleChimePending, 1) << "the chime stays pending";
        const std::vector<int> tones = scenario.tones();
        // The title chime is six tones long as well, so the count only shows that one of the two
        // sounded, not both. That it was the cue follows from titleChimePending still being 1.
        ASSERT_EQ(tones.size(), 6U) << "the start cue and no chime";
        for (const int hz : tones) {
            EXPECT_GE(hz, 50);
            EXPECT_LE(hz, 500);
        }
        // Placed at (15, 96.5), then drifted and steadied.
        EXPECT_GE(s.shipX, 15);
        EXPECT_LE(s.shipX, 17);
        EXPECT_GE(s.shipY, 95.5f);
        EXPECT_LE(s.shipY, 97.5f);
    }
}

TEST(StartKey, IsIgnoredInFlightAndDuringTheEnding) {
    struct Case {
        float onTitle;
        float inputEnabled;
    };
    // The first case is a flight; the second is the title with input off, the state the finish
    // leaves for the ending. An x of 40 is a marker: a start that went through would put the ship
    // at 15.
    for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
        Scenario scenario;
        GameState& s = scenario.state();
        s.onTitle = c.onTitle;
        s.inputEnabled = c.inputEnabled;
        s.shipX = 40;
        s.key = KeyText(Keystroke::character(keys::enter));
        handleStartKey(scenario.game());
        EXPECT_EQ(s.onTitle, c.onTitle);
        EXPECT_EQ(s.shipX, 40);
        EXPECT_TRUE(scenario.tones().empty());
    }
}

TEST(EdgeCrash, TooLittleEnergyWrecksAndAt304Restarts) {
    struct Case {
        float x;
        float energy;
        float crashed;
        bool wrecked;
        bool restarted;
    };
    // Energy 27 is too little and 30 is enough; 289 lies before the zone and 295 within it. A
    // wreck at 303.5 still waits, while one at 304 restarts even with 30 energy. With 27 at 304
    // the crash and the restart come in the same call, so crashed ends at 0 and the wrecked column
    // is not looked at.
    const Case cases[] = {
        {295, 27, 0, true, false},  {304, 27, 0, true, true}, {303.5f, 0, 1, true, false},
        {295, 30, 0, false, false}, {304, 30, 1, true, true}, {289, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        GameState& s = scenario.state();
        s.onTitle = 0;
        s.shipX = c.x;
        s.energy = c.energy;
        s.crashed = c.crashed;
        s.flightTicks = 120;
        // The shield and the third hazard get values a restart must undo, which tells it apart
        // from a mere crash: the shield goes to 0 and the hazard from 40 back to 296.
        s.shieldActive = 1;
        s.hazards[2].grazed = 1;
        s.hazards[2].x = 40;
        updateFinishZone(scenario.game());
        testEdgeCrash(scenario.game());
        if (c.restarted) {
            EXPECT_EQ(s.crashed, 0);
            EXPECT_EQ(s.onTitle, 1);
            EXPECT_EQ(s.titleChimePending, 1);
            EXPECT_EQ(s.shipX, 15);
            EXPECT_EQ(s.energy, 0);
            EXPECT_EQ(s.flightTicks, 0);
            EXPECT_EQ(s.shieldActive, 0);
            EXPECT_EQ(s.hazards[2].x, 296);
            EXPECT_EQ(s.hazards[2].grazed, 0);
        } else {
            EXPECT_EQ(s.crashed, c.wrecked ? 1 : 0) << c.x << " " << c.energy;
            EXPECT_EQ(s.onTitle, 0);
            EXPECT_EQ(s.shieldActive, 1) << "a crash at the edge keeps the shield";
        }
    }
}

TEST(Finish, ThirtyEnergyInTheZoneStartsTheEnding) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.onTitle = 0;
    s.shipX = 304;
    s.shipY = 60;
    s.energy = 30;
    s.hazardSpeedBonus = 5;
    s.shieldActive = 1;
    s.shieldTicks = 12;
    s.energyOrbs[1].active = 0;
    s.energyOrbs[1].x = 5;
    // The crash test runs before the finish test on the same state, so this also shows that
    // exactly 30 energy does not count as a crash.
    updateFinishZone(scenario.game());
    testEdgeCrash(scenario.game());
    testFinish(scenario.game());
    EXPECT_EQ(s.endingActive, 1);
    EXPECT_EQ(s.onTitle, 1);
    EXPECT_EQ(s.inputEnabled, 0);
    EXPECT_EQ(s.titleChimePending, 1);
    EXPECT_EQ(s.crashed, 0);
    EXPECT_EQ(s.shipX, 15);
    EXPECT_EQ(s.shipY, 60) << "the finish leaves y alone";
    EXPECT_EQ(s.energy, 0);
    EXPECT_EQ(s.hazardSpeedBonus, 0);
    EXPECT_EQ(s.shieldActive, 0);
    EXPECT_EQ(s.shieldTicks, 0);
    EXPECT_EQ(s.energyOrbs[1].x, 315);
    EXPECT_EQ(s.energyOrbs[1].active, 0) << "a parked orb stays parked";
}

TEST(FlightScenario, ShieldedRightArrowFrom289CrashesAndRestartsInOneFrame) {
    Scenario scenario("2 right");
    scenario.frame();
    setUpNearTheZone(scenario, 289, 0, 1);
    // Reading the tones empties the list, so the six counted below belong to the next frame alone.
    scenario.tones();
    scenario.frame();
    const GameState& s = scenario.state();
    EXPECT_EQ(s.onTitle, 1);
    EXPECT_EQ(s.crashed, 0);
    EXPECT_EQ(s.shieldActive, 0);
    EXPECT_EQ(s.flightTicks, 0);
    EXPECT_EQ(s.titleChimePending, 0) << "the restart frame draws the title with its chime";
    EXPECT_EQ(scenario.tones().size(), 6U);
    EXPECT_GE(s.shipX, 144) << "drawn as the title's ship, never as a wreck";
    EXPECT_LE(s.shipX, 146);
}

TEST(FlightScenario, ThirtyEnergyAtTheZoneFinishes) {
    Scenario scenario("2 right");
    scenario.frame();
    // Same key and place as in the test before, with energy for the finish. The finish puts the
    // ship at 15 and the ending moves it 10 on in the same frame, hence 25 and one ending tick.
    setUpNearTheZone(scenario, 289, 30);
    scenario.frame();
    const GameState& s = scenario.state();
    EXPECT_EQ(s.endingActive, 1);
    EXPECT_EQ(s.endingTicks, 1);
    EXPECT_EQ(s.flightTicks, 0);
    EXPECT_EQ(s.shipX, 25) << "the first ending frame already glides";
}

TEST(FlightScenario, TheWreckCreepsToTheEdgeAndTheTitleReturns) {
    Scenario scenario;
    setUpNearTheZone(scenario, 280, 0);
    GameState& s = scenario.state();
    int frame = 0;
    // No key is pressed: the ship gets to the edge by its own drift. The limit of 20 frames makes
    // a ship that never arrives fail the assertion below instead of looping forever.
    while (s.atRightEdge == 0 && frame < 20) {
        scenario.frame();
        ++frame;
    }
    ASSERT_EQ(s.atRightEdge, 1);
    EXPECT_EQ(s.crashed, 1) << "wrecked in the frame it reached the zone";
    EXPECT_EQ(s.onTitle, 0);
    float lastX = s.shipX;
    // The frame count runs on from the first loop, so 60 is the limit for both together. Tones are
    // dropped before each frame, which leaves only those of the frame that brought the title back.
    while (s.onTitle == 0 && frame < 60) {
        scenario.tones();
        scenario.frame();
        ++frame;
        // lastX is taken only while the wreck is still in flight, as the restart moves the ship.
        // With steps of at most 2 and the restart at 304, the last x seen must be 302 or more.
        if (s.onTitle == 0) {
            EXPECT_EQ(s.crashed, 1);
            EXPECT_LE(s.shipX - lastX, 2) << "creeps one pixel a frame, give or take the jitter";
            lastX = s.shipX;
        }
    }
    ASSERT_EQ(s.onTitle, 1);
    EXPECT_EQ(s.crashed, 0);
    EXPECT_GE(lastX, 302) << "the restart takes the wreck at 304";
    EXPECT_EQ(s.titleChimePending, 0);
    EXPECT_EQ(scenario.tones().size(), 6U) << "the title chime";
}

}  // namespace
}  // namespace zemrak
