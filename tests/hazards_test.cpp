/*
 * Tests how hazards step, wobble, park, re-enter and strike the ship, and how energy sets their
 * speed bonus. Some tests call a single rule on a prepared state; the others run whole frames,
 * where the order of the rules within a frame counts too. Both kinds write straight into the game
 * state the rules work on, then read back positions, flags and tones. Reading the tones through
 * the scenario also empties them, so a reading covers only what sounded since the one before.
 */
#include "rules/hazards.hpp"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::callsBetween;
using testing::Scenario;

// A flight past frame 80 with every hazard parked out of the way except the ones a test sets.
void setUpFlyingHazards(Scenario& scenario) {
    GameState& s = scenario.state();
    s.onTitle = 0;
    s.flightTicks = 100;
    s.shipX = 100;
    s.shipY = 100;
    // This overwrites the active flag and y of the whole array, so a test must place its own
    // hazards after the call.
    for (Hazard& hazard : s.hazards) {
        hazard.active = 0;
        hazard.y = 0;
    }
}

TEST(HazardSpeedBonus, FollowsEnergyAndNeverFallsByItself) {
    struct Case {
        float bonusBefore;
        float energy;
        float bonus;
    };
    // The last two cases start with a bonus. Energy 0 is below the first mark and leaves the 3
    // alone, while energy 6 sets the bonus to 1 even though it stood at 4.
    const Case cases[] = {{0, 0, 0},  {0, 5, 0},  {0, 6, 1},  {0, 12, 2}, {0, 15, 2}, {0, 18, 3},
                          {0, 21, 4}, {0, 24, 4}, {0, 27, 5}, {0, 60, 5}, {3, 0, 3},  {4, 6, 1}};
    for (const Case& c : cases) {
        Scenario scenario;
        scenario.state().hazardSpeedBonus = c.bonusBefore;
        scenario.state().energy = c.energy;
        updateHazardSpeedBonus(scenario.game());
        EXPECT_EQ(scenario.state().hazardSpeedBonus, c.bonus) << c.energy;
    }
}

TEST(StepHazard, HazardTwoStepsTwoPlusTheBonusWithoutADraw) {
    for (int tick = 0; tick < 10; ++tick) {
        Scenario scenario;
        scenario.waitTicks(tick);
        setUpFlyingHazards(scenario);
        GameState& s = scenario.state();
        s.hazardSpeedBonus = 3;
        // The rules number hazards from 1 and the array from 0, so this is hazard 2. The first two
        // values are x and y, the last two active and grazed; the sixth is 200 minus the fourth,
        // here 200 - 43 = 157.
        s.hazards[1] = {200, 80, 33, 43, 0, 157, 1, 0};
        const std::uint32_t before = scenario.game().platform.generator.state();
        stepHazard(scenario.game(), 2);
        // Hazard 2 has a fixed step of 2, plus the bonus of 3: 200 - 5 = 195.
        EXPECT_EQ(s.hazards[1].x, 195);
        // The wobble's direction and amount (y 80 is inside both limits) and the re-entry draw.
        EXPECT_EQ(callsBetween(before, scenario.game().platform.generator.state()), 3);
    }
}

TEST(StepHazard, StepsWithinItsRangeAndWobblesWithinItsLimits) {
    Scenario scenario;
    setUpFlyingHazards(scenario);
    GameState& s = scenario.state();
    s.hazardSpeedBonus = 1;
    for (int frame = 0; frame < 30; ++frame) {
        // Placed anew in each round, so that steps and wobbles do not add up and the bounds below
        // hold for a single call.
        s.hazards[4] = {200, 100, 15, 25, 0, 175, 1, 0};  // steps 3..6, wobbles 0..3
        stepHazard(scenario.game(), 5);
        // A step of 3 to 6 plus the bonus of 1 leaves x between 193 and 196.
        EXPECT_GE(s.hazards[4].x, 200 - 6 - 1);
        EXPECT_LE(s.hazards[4].x, 200 - 3 - 1);
        EXPECT_GE(s.hazards[4].y, 97);
        EXPECT_LE(s.hazards[4].y, 103);
        scenario.waitTicks(1);
    }
}

TEST(StepHazard, WobbleStopsAtItsLimits) {
    for (int tick = 0; tick < 16; ++tick) {
        Scenario scenario;
        scenario.waitTicks(tick);
        setUpFlyingHazards(scenario);
        GameState& s = scenario.state();
        s.hazards[0] = {200, 2, 22, 24, 0, 176, 1, 0};    // y = wobbleHi: not moved up
        s.hazards[6] = {200, 172, 20, 25, 0, 175, 1, 0};  // y = 200 - (25 + 3): not moved down
        stepHazard(scenario.game(), 1);
        stepHazard(scenario.game(), 7);
        // At its limit a hazard may still wobble the other way, so each check bounds one side
        // only.
        EXPECT_GE(s.hazards[0].y, 2);
        EXPECT_LE(s.hazards[6].y, 172);
    }
}

TEST(StepHazard, PassingTheLeftEdgeParksItAtTheRightEdge) {
    for (int tick = 0; tick < 10; ++tick) {
        Scenario scenario;
        scenario.waitTicks(tick);
        setUpFlyingHazards(scenario);
        GameState& s = scenario.state();
        s.hazardSpeedBonus = 5;
        s.hazards[3] = {15, 100, 15, 25, 0, 175, 1, 1};  // lands on 3, 4 or 5
        stepHazard(scenario.game(), 4);
        EXPECT_EQ(s.hazards[3].x, 305);
        EXPECT_EQ(s.hazards[3].grazed, 0);
        // The call that parks a hazard may also draw it back in at once. The cue of 50 tells which
        // happened, and the active flag has to agree with it.
        const bool reentered = scenario.tones() == std::vector<int>{50};
        EXPECT_EQ(s.hazards[3].active, reentered ? 1 : 0);
    }
}

TEST(StepHazard, AParkedHazardReentersWithTheHazardCue) {
    Scenario scenario;
    setUpFlyingHazards(scenario);
    GameState& s = scenario.state();
    int frames = 0;
    // Re-entry is left to chance, so the loop waits for it; the cap of 2000 makes the test fail at
    // the assertion below instead of running on for ever.
    while (s.hazards[5].active == 0 && frames < 2000) {
        scenario.waitTicks(1);
        stepHazard(scenario.game(), 6);
        ++frames;
    }
    ASSERT_EQ(s.hazards[5].active, 1);
    EXPECT_EQ(s.hazards[5].x, 300);
    const std::vector<ToneStart> tones = scenario.host().takeTones();
    ASSERT_EQ(tones.size(), 1U);
    EXPECT_EQ(tones[0].frequencyHz, 50);
    EXPECT_EQ(tones[0].durationTicks, 1.0);
    EXPECT_EQ(tones[0].length, 33);
}

TEST(CollideHazards, TheShieldTakesOneHitAndTheHazardIsGrazed) {
    Scenario scenario;
    setUpFlyingHazards(scenario);
    GameState& s = scenario.state();
    s.shieldActive = 1;
    s.hazards[2] = {105, 90, 24, 34, 0, 166, 1, 0};
    // The three tones 200, 100, 300 belong to the loss of the shield; a crash sounds a single 100.
    collideHazards(scenario.game());
    EXPECT_EQ(s.shieldActive, 0);
    EXPECT_EQ(s.hazards[2].grazed, 1);
    EXPECT_EQ(s.crashed, 0);
    EXPECT_EQ(scenario.tones(), (std::vector<int>{200, 100, 300}));

    // The hazard has not moved and still overlaps the ship, so only its grazed flag keeps this
    // second call quiet.
    collideHazards(scenario.game());
    EXPECT_EQ(s.crashed, 0) << "a grazed hazard does not crash the ship";
    EXPECT_TRUE(scenario.tones().empty());

    s.shieldActive = 1;  // a new shield
    collideHazards(scenario.game());
    EXPECT_EQ(s.shieldActive, 0) << "the grazed hazard takes the new shield too";
    EXPECT_EQ(scenario.tones(), (std::vector<int>{200, 100, 300}));
}

TEST(CollideHazards, OfTwoHazardsTheLowerNumberTakesTheShieldAndTheOtherCrashes) {
    Scenario scenario;
    setUpFlyingHazards(scenario);
    GameState& s = scenario.state();
    s.shieldActive = 1;
    // Hazard 5 is placed before hazard 2 to no effect: the hazards are taken by number, not by the
    // order in which they were set.
    s.hazards[4] = {110, 95, 15, 25, 0, 175, 1, 0};
    s.hazards[1] = {90, 80, 33, 43, 0, 157, 1, 0};
    collideHazards(scenario.game());
    EXPECT_EQ(s.hazards[1].grazed, 1);
    EXPECT_EQ(s.hazards[4].grazed, 0);
    EXPECT_EQ(s.crashed, 1);
    // Hazard 2 sounds the first three tones as it takes the shield; hazard 5 then finds none and
    // adds the crash cue.
    EXPECT_EQ(scenario.tones(), (std::vector<int>{200, 100, 300, 100}));
}

TEST(CollideHazards, AnUngrazedHazardSoundsTheCrashInEveryFrameOfOverlap) {
    Scenario scenario;
    setUpFlyingHazards(scenario);
    GameState& s = scenario.state();
    s.hazards[0] = {95, 95, 22, 24, 0, 176, 1, 0};
    s.hazards[6] = {100, 100, 20, 25, 0, 175, 0, 0};  // parked hazards are harmless
    collideHazards(scenario.game());
    collideHazards(scenario.game());
    EXPECT_EQ(s.crashed, 1);
    // One cue for each call: a ship that has already crashed does not silence the hazard.
    EXPECT_EQ(scenario.tones(), (std::vector<int>{100, 100}));
}

// How far each hazard may step without the bonus, and the columns it may cover.
constexpr std::array<std::pair<float, float>, hazardCount> hazardSteps{
    {{4, 6}, {2, 2}, {1, 4}, {5, 7}, {3, 6}, {1, 2}, {1, 3}}};

bool anythingDrawnFrom(const Page& page, std::size_t left) {
    for (std::size_t y = 0; y < 200; ++y) {
        for (std::size_t x = left; x < 320; ++x) {
            // A page holds 320 bytes to the row, and colour 0 counts as nothing drawn.
            if (page[y * 320 + x] != 0) {
                return true;
            }
        }
    }
    return false;
}

TEST(Hazards, StandUnseenAtTheRightEdgeUntilFlightTicks81ThenAllStepTogether) {
    Scenario scenario("1 enter");
    scenario.frame();
    GameState& s = scenario.state();
    s.shipY = 20;
    s.energy = 30;  // no finish curtain at the right edge; a speed bonus of 5
    // The shield orb and the energy orbs are moved well left of column 280, where they cannot be
    // mistaken for a hazard.
    s.shieldOrb = {100, 150, 5, 5, 190};
    for (EnergyOrb& orb : s.energyOrbs) {
        orb.x = 150;
    }
    // By the labels below, the first frame runs at this 79 and each frame adds one, so the third
    // is the one at 81.
    s.flightTicks = 79;
    // A copy, since the frames change the hazards in place.
    const std::array<Hazard, hazardCount> start = s.hazards;
    for (const float ticks : {79.0f, 80.0f}) {
        scenario.frame();
        for (std::size_t i = 0; i < start.size(); ++i) {
            EXPECT_EQ(s.hazards[i].x, start[i].x) << "hazard " << i + 1 << " at " << ticks;
        }
        EXPECT_FALSE(anythingDrawnFrom(scenario.game().platform.display.shownPage(), 280))
            << "flightTicks " << ticks;
    }
    // Drops what the frames before sounded, so that the check for silence covers frame 81 alone.
    scenario.tones();
    scenario.frame();  // 81
    for (std::size_t i = 0; i < start.size(); ++i) {
        const float step = start[i].x - s.hazards[i].x;
        // The bonus of 5 comes on top: hazard 1 moves 4 + 5 = 9 to 6 + 5 = 11 columns, hazard 2
        // exactly 7.
        EXPECT_GE(step, hazardSteps[i].first + 5) << "hazard " << i + 1;
        EXPECT_LE(step, hazardSteps[i].second + 5) << "hazard " << i + 1;
    }
    EXPECT_TRUE(anythingDrawnFrom(scenario.game().platform.display.shownPage(), 280));
    EXPECT_TRUE(scenario.tones().empty()) << "no hazard cue: none of them re-entered";
}

TEST(HazardSpeedBonus, FirstActsInTheFrameAfterTheEnergyPassedItsMark) {
    Scenario scenario("1 enter");
    scenario.frame();
    setUpFlyingHazards(scenario);
    GameState& s = scenario.state();
    // The ship is moved out of hazard 2's way, which stays around row 100.
    s.shipX = 20;
    s.shipY = 20;
    s.hazards[1] = {200, 100, 33, 43, 0, 157, 1, 0};  // hazard 2: always 2 plus the bonus
    s.energy = 6;
    struct Frame {
        float energy;  // set before the frame
        float x;       // hazard 2 after it
        float bonus;   // after it
    };
    // A frame steps the hazard with the old bonus and only then updates it. At energy 6 it moves
    // 2, to 198, and the bonus becomes 1; the next frame moves it 3, to 195. Energy 27 likewise
    // still moves it by 2 + 2, from 188 to 184, before the bonus becomes 5.
    const Frame frames[] = {{6, 198, 1}, {6, 195, 1}, {12, 192, 2}, {12, 188, 2}, {27, 184, 5}};
    for (const Frame& frame : frames) {
        s.energy = frame.energy;
        scenario.frame();
        EXPECT_EQ(s.hazards[1].x, frame.x) << "energy " << frame.energy;
        EXPECT_EQ(s.hazardSpeedBonus, frame.bonus) << "energy " << frame.energy;
    }
}

TEST(CollideHazards, EveryHazardOverTheShipStrikesInTheSameFrame) {
    struct Case {
        // The values set before the frame; the tones and the last three are expected after it.
        float shield, grazed3, grazed5;
        std::vector<int> tones;
        float crashed, shieldAfter, grazed3After;
    };
    const Case cases[] = {
        {0, 0, 0, {100, 100}, 1, 0, 0},            // two crash cues
        {1, 0, 0, {200, 100, 300, 100}, 1, 0, 1},  // the lower number takes the shield
        {1, 1, 0, {200, 100, 300, 100}, 1, 0, 1},  // a grazed hazard takes a new shield too
        {0, 1, 0, {100}, 1, 0, 1},
        {0, 1, 1, {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Scenario scenario("1 enter");
        scenario.frame();
        setUpFlyingHazards(scenario);
        GameState& s = scenario.state();
        s.flightTicks = 50;  // hazards that do not step yet
        s.shieldActive = c.shield;
        // The orbs are kept far from the ship at (100, 100), so that no tone of theirs joins the
        // hazards'.
        s.shieldOrb = {250, 180, 5, 5, 190};
        for (EnergyOrb& orb : s.energyOrbs) {
            orb = {250, 20, 5, 5, 190, 0};
        }
        s.hazards[2] = {95, 85, 24, 34, 0, 166, 1, c.grazed3};
        s.hazards[4] = {100, 90, 15, 25, 0, 175, 1, c.grazed5};
        scenario.tones();
        scenario.frame();
        EXPECT_EQ(scenario.tones(), c.tones) << c.shield << c.grazed3 << c.grazed5;
        EXPECT_EQ(s.crashed, c.crashed);
        EXPECT_EQ(s.shieldActive, c.shieldAfter);
        EXPECT_EQ(s.hazards[2].grazed, c.grazed3After);
        // Hazard 3 comes first and takes any shield there is, so hazard 5's flag stays as it was
        // set.
        EXPECT_EQ(s.hazards[4].grazed, c.grazed5);
    }
}

}  // namespace
}  // namespace zemrak
