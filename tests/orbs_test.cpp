/*
 * Checks the rules of the shield orb and the energy orbs: moving, parking, re-entering, being
 * taken and being pushed apart, and how long a shield lasts. The tests of single rules set
 * positions and flags in a Scenario's state, call one rule function and read the state back. The
 * Shield tests run whole frames instead, where moving, collision and the shield's timer act
 * together. Reading scenario.tones() also empties it, so each check sees just the tones since the
 * last read, and some calls only discard earlier ones.
 */
#include "rules/orbs.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "reference_game.hpp"
#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::Scenario;

TEST(ShieldOrb, ReachingFiveSendsItBackToTheRightEdgeInTheSameFrame) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.onTitle = 0;
    s.flightTicks = 31;
    // An orb moves 5 to the left a step, so 10 becomes 5, the limit, and the same call must
    // already put it at 315.
    s.shieldOrb.x = 10;
    stepShieldOrb(scenario.game());
    EXPECT_EQ(s.shieldOrb.x, 315);
    EXPECT_GE(s.shieldOrb.y, 5);
    EXPECT_LE(s.shieldOrb.y, 195);
}

TEST(ShieldOrb, WaitsUntilTick31AndWhileHeldOrWrecked) {
    struct Case {
        float flightTicks, shieldActive, crashed, onTitle;
        float expectedX;
    };
    // The first two rows fix the threshold between 30 and 31 ticks; each later row sets one flag
    // that must hold the orb at 200 although its time has come.
    const Case cases[] = {{30, 0, 0, 0, 200},
                          {31, 0, 0, 0, 195},
                          {31, 1, 0, 0, 200},
                          {31, 0, 1, 0, 200},
                          {31, 0, 0, 1, 200}};
    for (const Case& c : cases) {
        Scenario scenario;
        GameState& s = scenario.state();
        s.flightTicks = c.flightTicks;
        s.shieldActive = c.shieldActive;
        s.crashed = c.crashed;
        s.onTitle = c.onTitle;
        s.shieldOrb.x = 200;
        stepShieldOrb(scenario.game());
        EXPECT_EQ(s.shieldOrb.x, c.expectedX);
    }
}

TEST(EnergyOrb, ParksAtFiveAndStaysThere) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.onTitle = 0;
    s.flightTicks = 46;  // moving, but too early to re-enter
    s.energyOrbs[0].x = 10;
    s.energyOrbs[0].y = 77;
    for (int frame = 0; frame < 3; ++frame) {
        // Energy orbs are numbered from 1 here but indexed from 0 in the state, so orb 1 is
        // energyOrbs[0]. The first call takes it from 10 to 5 and parks it; the other two must
        // leave it alone.
        stepEnergyOrb(scenario.game(), 1);
        EXPECT_EQ(s.energyOrbs[0].active, 0);
        EXPECT_EQ(s.energyOrbs[0].x, 5);
        EXPECT_EQ(s.energyOrbs[0].y, 77);
    }
}

TEST(EnergyOrb, AParkedOrbReentersWithTheOrbCue) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.onTitle = 0;
    s.flightTicks = 81;
    EnergyOrb& orb = s.energyOrbs[2];
    orb.active = 0;
    orb.x = 5;
    int frames = 0;
    // The number of frames until re-entry is not fixed, so the loop runs until the orb is active,
    // and the cap turns an orb that never returns into a failure instead of a hang. Checking for
    // silence before each step ties the cue to the re-entry itself.
    while (orb.active == 0 && frames < 2000) {
        EXPECT_TRUE(scenario.tones().empty());
        scenario.waitTicks(1);
        stepEnergyOrb(scenario.game(), 3);
        ++frames;
    }
    ASSERT_EQ(orb.active, 1);
    EXPECT_EQ(orb.x, 315);
    EXPECT_GE(orb.y, 5);
    EXPECT_LE(orb.y, 190);
    EXPECT_EQ(scenario.tones(), (std::vector<int>{450, 350}));
}

TEST(CollideOrbs, TakingTheShieldSetsItAndMovesTheOrb) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.shipX = 100;
    s.shipY = 100;
    // The ship is 15 by 7 and an orb 5 by 5, so this orb lies within the ship's 100 to 115 across
    // and overlaps its 100 to 107 down by 3.
    s.shieldOrb.x = 110;
    s.shieldOrb.y = 104;
    collideOrbs(scenario.game());
    EXPECT_EQ(s.shieldActive, 1);
    EXPECT_EQ(s.shieldOrb.x, 315);
    EXPECT_EQ(scenario.tones(), (std::vector<int>{300, 100, 200}));

    s.shieldOrb.x = 110;
    s.shieldOrb.y = 104;
    collideOrbs(scenario.game());
    EXPECT_EQ(s.shieldOrb.x, 110) << "taking it while shielded does nothing";
    EXPECT_TRUE(scenario.tones().empty());
}

TEST(CollideOrbs, EdgesThatOnlyTouchDoNotCount) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.shipX = 100;
    s.shipY = 100;
    // One orb for each side of the ship, with edges that coincide: 100 + 15 = 115 on the right, 95
    // + 5 = 100 on the left, 100 + 7 = 107 below and 95 + 5 = 100 above. An overlap test that
    // accepted equality would give energy here.
    for (const auto& [x, y] :
         {std::pair{115.0f, 100.0f}, {95.0f, 100.0f}, {100.0f, 107.0f}, {100.0f, 95.0f}}) {
        s.energyOrbs[0].x = x;
        s.energyOrbs[0].y = y;
        collideOrbs(scenario.game());
        EXPECT_EQ(s.energy, 0) << x << "," << y;
    }
}

TEST(CollideOrbs, AParkedOrbStillGivesEnergyAndStaysParked) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.shipX = 1;
    s.shipY = 100;
    EnergyOrb& orb = s.energyOrbs[1];
    orb.active = 0;
    orb.x = 5;
    orb.y = 102;
    collideOrbs(scenario.game());
    EXPECT_EQ(s.energy, 3);
    EXPECT_EQ(orb.x, 315);
    // Being taken moves the orb to the right edge but does not make it active; that is left to
    // re-entry.
    EXPECT_EQ(orb.active, 0);
    EXPECT_GE(orb.y, 5);
    EXPECT_LE(orb.y, 195);
    EXPECT_EQ(scenario.tones(), (std::vector<int>{200, 300, 100}));
}

TEST(SeparateEnergyOrbs, PushesOverlappingOrbsThroughEachOther) {
    Scenario scenario;
    GameState& s = scenario.state();
    s.energyOrbs[0].x = 100;
    s.energyOrbs[0].y = 100;
    s.energyOrbs[1].x = 100;
    s.energyOrbs[1].y = 103;
    // The third orb is kept far off so that only the first two meet.
    s.energyOrbs[2].x = 200;
    // Each call moves the first orb down 1 and the second up 1, whichever is higher, so they cross
    // between 101, 102 and 102, 101. At 104 and 99 they are 5 apart, an orb's height, and no
    // longer overlap, so the last two calls change nothing.
    const std::pair<float, float> expected[] = {{101, 102}, {102, 101}, {103, 100},
                                                {104, 99},  {104, 99},  {104, 99}};
    for (const auto& [first, second] : expected) {
        separateEnergyOrbs(scenario.game());
        EXPECT_EQ(s.energyOrbs[0].y, first);
        EXPECT_EQ(s.energyOrbs[1].y, second);
    }
}

TEST(SeparateEnergyOrbs, KeepsOrbsOnTheScreen) {
    Scenario scenario;
    GameState& s = scenario.state();
    // The limits hold for each orb by itself: the first stays at 194 while its partner still goes
    // from 192 to 191. Below, the third stays at 5 while the first goes from 8 to 9.
    s.energyOrbs[0] = {100, 194, 5, 5, 190, 1};  // not moved down
    s.energyOrbs[1] = {100, 192, 5, 5, 190, 1};
    s.energyOrbs[2] = {200, 5, 5, 5, 190, 1};
    separateEnergyOrbs(scenario.game());
    EXPECT_EQ(s.energyOrbs[0].y, 194);
    EXPECT_EQ(s.energyOrbs[1].y, 191);
    s.energyOrbs[0] = {200, 8, 5, 5, 190, 0};
    s.energyOrbs[2] = {200, 5, 5, 5, 190, 0};  // not moved up
    separateEnergyOrbs(scenario.game());
    EXPECT_EQ(s.energyOrbs[0].y, 9);
    EXPECT_EQ(s.energyOrbs[2].y, 5);
}

TEST(Shield, RunsOutAfterFiftyDrawnFramesShowingBothShipsInTheLast) {
    Scenario scenario("1 enter");
    scenario.frame();
    GameState& s = scenario.state();
    s.shieldActive = 1;  // as if just taken in frame 1
    scenario.tones();
    // Frames 2 to 50 count the timer from 1 to 49; the frame after the loop is the fiftieth, which
    // ends the shield and sets the timer back to 0.
    for (int frame = 2; frame <= 50; ++frame) {
        scenario.frame();
        ASSERT_EQ(s.shieldActive, 1) << "frame " << frame;
        ASSERT_EQ(s.shieldTicks, frame - 1);
    }
    EXPECT_EQ(scenario.tones(), (std::vector<int>{500, 450, 350})) << "only the milestones";
    scenario.frame();
    EXPECT_EQ(s.shieldActive, 0);
    EXPECT_EQ(s.shieldTicks, 0);
    EXPECT_EQ(scenario.tones(), (std::vector<int>{50}));

    const Page& shown = scenario.game().platform.display.shownPage();
    const auto left = static_cast<std::size_t>(std::nearbyint(s.shipX));
    const auto top = static_cast<std::size_t>(std::nearbyint(s.shipY));
    for (std::size_t y = 0; y < 7; ++y) {
        for (std::size_t x = 0; x < 15; ++x) {
            // Both ships are drawn at the same place by exclusive or, so each pixel holds the two
            // colours combined, and equal colours cancel to 0. The expected value has no part for
            // anything beneath them.
            ASSERT_EQ(shown[(top + y) * 320 + left + x],
                      testing::colourOfArt(testing::shipArt[y][x]) ^
                          testing::colourOfArt(testing::shieldedShipArt[y][x]))
                << x << "," << y;
        }
    }
}

TEST(Shield, AHazardThatTakesItEndsItsTimerSoTheNextShieldLastsFiftyFrames) {
    Scenario scenario("1 enter");
    scenario.frame();
    GameState& s = scenario.state();
    // With no hazard active, nothing can take the shield before its timer has reached 20.
    for (Hazard& hazard : s.hazards) {
        hazard.active = 0;
    }
    s.shieldActive = 1;
    scenario.frames(20);
    ASSERT_EQ(s.shieldTicks, 20);

    // The hazard's 24 by 34 box leaves a margin on all sides of the ship, at least 4 pixels, so a
    // small movement within the frame does not bring the ship out of it.
    s.hazards[2] = {s.shipX - 4, s.shipY - 13, 24, 34, 0, 166, 1, 0};  // over the ship
    scenario.tones();
    scenario.frame();
    EXPECT_EQ(scenario.tones(), (std::vector<int>{200, 100, 300}));
    EXPECT_EQ(s.shieldActive, 0);
    EXPECT_EQ(s.shieldTicks, 0) << "the timer is reset in the frame the shield is lost";
    // Left active, this hazard would take the next shield as well.
    s.hazards[2].active = 0;

    // A step of 5 brings the orb to 3 right of the ship's left edge, still within its 15 pixels.
    s.shieldOrb.x = s.shipX + 8;  // over the ship after its step
    s.shieldOrb.y = s.shipY + 1;
    int shieldedFrames = 0;
    // The frame that takes the orb counts as the first, hence a loop that tests after running. Had
    // the old 20 ticks remained, the shield would end after 30 frames; the limit of 60 stops the
    // loop if it never ends.
    do {
        scenario.frame();
        ++shieldedFrames;
    } while (s.shieldActive == 1 && shieldedFrames < 60);
    EXPECT_EQ(shieldedFrames, 50) << "taken in the first of them";
}

TEST(Shield, DoesNotRunDownOnAWreck) {
    Scenario scenario("1 enter");
    scenario.frame();
    GameState& s = scenario.state();
    s.shieldActive = 1;
    s.crashed = 1;
    s.shipY = 20;
    scenario.frames(5);
    EXPECT_EQ(s.shieldActive, 1);
    EXPECT_EQ(s.shieldTicks, 0);
}

}  // namespace
}  // namespace zemrak
