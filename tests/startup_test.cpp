#include <gtest/gtest.h>

#include "reference_game.hpp"
#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::callsBetween;
using testing::noon;
using testing::Scenario;

// Noon is tick 786520, half of the 1573040 ticks in a day of the PC clock.
constexpr TimeUnits noonStart = 32 * 786520;  // the tick of 12:00:00

TEST(StartUp, SetsEveryValueInOrderWithTheShipAtZeroHundred) {
    Scenario scenario;
    const GameState& s = scenario.state();
    EXPECT_EQ(s.screenWidth, 320);
    EXPECT_EQ(s.screenHeight, 200);
    EXPECT_EQ(s.inputEnabled, 1);
    EXPECT_EQ(s.onTitle, 1);
    EXPECT_EQ(s.titleChimePending, 1);
    EXPECT_EQ(s.endingActive, 0);
    EXPECT_EQ(s.flightTicks, 0);
    EXPECT_EQ(s.energy, 0);
    EXPECT_EQ(s.endingTicks, 0);
    EXPECT_EQ(s.shipX, 0) << "set before the ship's width";
    EXPECT_EQ(s.shipY, 100) << "set before the ship's height";
    EXPECT_EQ(s.shipWidth, 15);
    EXPECT_EQ(s.shipHeight, 7);
    EXPECT_EQ(s.shieldActive, 0);
    EXPECT_EQ(s.driftStep, 1);
    EXPECT_EQ(s.crashed, 0);
    EXPECT_EQ(s.atRightEdge, 0);
    EXPECT_EQ(s.hazardSpeedBonus, 0);
    EXPECT_EQ(s.shieldTicks, 0);
    EXPECT_EQ(s.wobbleDir, 0);
    EXPECT_TRUE(s.key.empty());

    EXPECT_EQ(s.shieldOrb.x, 315);
    EXPECT_EQ(s.shieldOrb.spawnHi, 190);
    // The heights are drawn at random, so only their range is checked, here and for the other orbs
    // and the hazards.
    EXPECT_GE(s.shieldOrb.y, 5);
    EXPECT_LE(s.shieldOrb.y, 190);
    for (const EnergyOrb& orb : s.energyOrbs) {
        EXPECT_EQ(orb.x, 315);
        EXPECT_EQ(orb.width, 5);
        EXPECT_EQ(orb.height, 5);
        EXPECT_EQ(orb.spawnHi, 190);
        EXPECT_EQ(orb.active, 1);
        EXPECT_GE(orb.y, 5);
        EXPECT_LE(orb.y, 190);
    }
    // startX is the screen width less the hazard's own, which puts it against the right edge: 320
    // - 22 = 298. spawnHi is the screen height less the hazard's own, the lowest place where it
    // still fits: 200 - 43 = 157.
    const float width[] = {22, 33, 24, 15, 15, 20, 20};
    const float height[] = {24, 43, 34, 25, 25, 25, 25};
    const float startX[] = {298, 287, 296, 305, 305, 300, 300};
    const float spawnHi[] = {176, 157, 166, 175, 175, 175, 175};
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        const Hazard& hazard = s.hazards[i];
        EXPECT_EQ(hazard.x, startX[i]) << "hazard " << i + 1;
        EXPECT_EQ(hazard.spawnLo, 0);
        EXPECT_EQ(hazard.spawnHi, spawnHi[i]);
        EXPECT_EQ(hazard.width, width[i]);
        EXPECT_EQ(hazard.height, height[i]);
        EXPECT_EQ(hazard.active, 1);
        EXPECT_EQ(hazard.grazed, 0);
        EXPECT_GE(hazard.y, 0);
        EXPECT_LE(hazard.y, spawnHi[i]);
    }
}

// Eleven matches one random height each for the shield orb, three energy orbs and seven hazards.
// One draw more or less would shift every random value that follows in the game.
TEST(StartUp, DrawsElevenNumbersAndTakesNoTime) {
    Scenario scenario;
    EXPECT_EQ(callsBetween(Generator::initialState, scenario.game().platform.generator.state()),
              11);
    EXPECT_EQ(scenario.host().now(), noonStart);
    for (const std::uint8_t colour : scenario.game().platform.display.shownPage()) {
        // Stops at the first wrong pixel rather than reporting up to 64,000 of them.
        ASSERT_EQ(colour, 0) << "nothing is shown before the first frame";
    }
}

TEST(StartUp, CapturesEveryPictureAsDrawnAndTheOrbFourTimes) {
    Scenario scenario;
    const SpriteBank& sprites = scenario.game().sprites;
    EXPECT_EQ(sprites.shipSprite, testing::imageOf(testing::shipArt));
    EXPECT_EQ(sprites.shieldedShipSprite, testing::imageOf(testing::shieldedShipArt));
    EXPECT_EQ(sprites.wreckSprite, testing::imageOf(testing::wreckArt));
    EXPECT_EQ(sprites.shieldOrbSprite, testing::imageOf(testing::orbArt));
    for (const Image& orb : sprites.energyOrbSprites) {
        // The shield orb's picture was compared with the art just above, so equality with it is
        // enough.
        EXPECT_EQ(orb, sprites.shieldOrbSprite);
    }
    const std::pair<int, int> hazardSizes[] = {{22, 24}, {33, 43}, {24, 34}, {15, 25},
                                               {15, 25}, {20, 25}, {20, 25}};
    for (std::size_t i = 0; i < sprites.hazardSprites.size(); ++i) {
        EXPECT_EQ(sprites.hazardSprites[i].width(), hazardSizes[i].first) << "hazard " << i + 1;
        EXPECT_EQ(sprites.hazardSprites[i].height(), hazardSizes[i].second) << "hazard " << i + 1;
    }
}

TEST(FramePacing, TitleFramesLastUntilTheClockReadsATenthMore) {
    Scenario scenario;
    // Frame 1 plays the title chime: six tones, each waiting for the one before.
    scenario.frame();
    const std::vector<ToneStart> chime = scenario.host().takeTones();
    ASSERT_EQ(chime.size(), 6U);
    for (std::size_t i = 0; i < chime.size(); ++i) {
        // A half-tick tone lasts 16 units and each call waits for the tone before, so the sixth
        // starts at 5 * 16 = 80.
        EXPECT_EQ(chime[i].start, noonStart + 16 * static_cast<TimeUnits>(i));
        EXPECT_EQ(chime[i].durationTicks, 0.5);
        EXPECT_GE(chime[i].frequencyHz, 50);
        EXPECT_LE(chime[i].frequencyHz, 500);
    }
    // The last tone call returns at +80, in tick +2 (43200.10); the clock first reads at
    // least 43200.20 at tick +4 (43200.21).
    EXPECT_EQ(scenario.host().now(), noonStart + 4 * 32);
    // Silent frames: 43200.21 -> 43200.32 (tick +6), 43200.32 -> 43200.43 (tick +8).
    scenario.frame();
    // One tick is about 0.055 s, less than the tenth the pause needs, so a silent frame takes two
    // ticks.
    EXPECT_EQ(scenario.host().now(), noonStart + 6 * 32);
    scenario.frame();
    EXPECT_EQ(scenario.host().now(), noonStart + 8 * 32);
    EXPECT_TRUE(scenario.host().takeTones().empty());
}

TEST(FrameLoop, EscRunsTheFrameToItsEndThenTheExitCue) {
    Scenario scenario("3 esc");
    EXPECT_FALSE(scenario.frame());
    EXPECT_FALSE(scenario.frame());
    scenario.tones();
    const Page before = scenario.game().platform.display.shownPage();
    EXPECT_TRUE(scenario.frame());
    EXPECT_EQ(scenario.host().now(), noonStart + 8 * 32) << "the Esc frame paused as usual";
    const Page lastFrame = scenario.game().platform.display.shownPage();
    EXPECT_NE(lastFrame, before) << "the Esc frame drew and showed its title picture";

    scenario.closeGame();
    const std::vector<ToneStart> exitCue = scenario.host().takeTones();
    ASSERT_EQ(exitCue.size(), 6U);
    for (std::size_t i = 0; i < exitCue.size(); ++i) {
        EXPECT_EQ(exitCue[i].start, noonStart + 8 * 32 + 16 * static_cast<TimeUnits>(i));
        EXPECT_GE(exitCue[i].frequencyHz, 50);
        EXPECT_LE(exitCue[i].frequencyHz, 500);
    }
    EXPECT_EQ(scenario.host().now(), exitCue.back().start) << "returns as the last tone starts";
    EXPECT_EQ(scenario.game().platform.display.shownPage(), lastFrame);
}

// Both keys arrive in frame 2, which reads the arrow and empties the buffer. Had Esc survived,
// frame 3 would have returned true; the Esc typed in frame 4 shows that later keys are still read.
TEST(FrameLoop, AnArrowDiscardsTheEscWaitingBehindIt) {
    Scenario scenario("2 right esc\n4 esc");
    EXPECT_FALSE(scenario.frame());
    EXPECT_FALSE(scenario.frame());
    EXPECT_FALSE(scenario.frame()) << "the Esc typed behind the arrow was discarded";
    EXPECT_TRUE(scenario.frame());
}

// Unlike an arrow, 'x' leaves the keys behind it in the buffer: both are typed in frame 2, which
// reads 'x', and frame 3 then finds the Esc.
TEST(FrameLoop, OtherKeysWaitAndAreReadOnePerFrame) {
    Scenario scenario("2 'x' esc");
    scenario.frame();
    EXPECT_FALSE(scenario.frame());
    EXPECT_TRUE(scenario.state().key.is('x'));
    EXPECT_TRUE(scenario.frame());
}

}  // namespace
}  // namespace zemrak
