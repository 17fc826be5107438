/*
 * Plays the game and its reference side by side through ReferenceRun and fails once they differ.
 * Long runs are typed at random with or without a pilot, short ones start from hand-set states,
 * and a last loop forces objects to come back and measures their heights. A hand-set state is
 * written through run.state() and passed on with run.adopt() before the next frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "reference_run.hpp"
#include "soak/invariants.hpp"
#include "soak/pilot.hpp"
#include "soak/random_typing.hpp"

namespace zemrak {
namespace {

using soak::Phase;
using testing::ReferenceRun;

// Whole runs, played from their start, agree with the reference on every frame and at the exit.
// Each names the phases and events it must pass through, so that a run that no longer reaches
// them shows up as a failure rather than as a weaker check.
struct PlayedRun {
    const char* name;
    // Time of day in hundredths of a second: an hour is 360000, so 12LL * 360000 is noon.
    long long startHundredths;
    std::uint64_t seed;
    bool piloted;
    double keysPerFrame;
    int frames;
    // False only waives the demand for the ending; a run that gets there anyway still passes.
    bool reachesTheEnding;
};

struct Seen {
    std::array<bool, soak::phaseCount> phases{};
    int shieldsTaken = 0;
    int energyTaken = 0;
    int reentries = 0;
};

// Compares the states on both sides of one frame and adds up the changes. An object that leaves
// and comes back within the same frame is active on both sides and is not counted, so the re-entry
// tally is a lower bound.
void note(Seen& seen, const GameState& before, const GameState& after) {
    if (const std::optional<Phase> phase = soak::phaseOf(after)) {
        seen.phases[static_cast<std::size_t>(*phase)] = true;
    }
    seen.shieldsTaken += before.shieldActive == 0 && after.shieldActive == 1 ? 1 : 0;
    seen.energyTaken += after.energy > before.energy ? 1 : 0;
    for (std::size_t i = 0; i < after.hazards.size(); ++i) {
        seen.reentries += before.hazards[i].active == 0 && after.hazards[i].active == 1 ? 1 : 0;
    }
    for (std::size_t i = 0; i < after.energyOrbs.size(); ++i) {
        seen.reentries +=
            before.energyOrbs[i].active == 0 && after.energyOrbs[i].active == 1 ? 1 : 0;
    }
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const PlayedRun& run, std::ostream* out) {
    *out << run.name;
}

class PlayedRunAgrees : public ::testing::TestWithParam<PlayedRun> {};

TEST_P(PlayedRunAgrees, OnEveryFrameAndAtTheExit) {
    const PlayedRun& plan = GetParam();
    ReferenceRun run(plan.startHundredths);
    soak::RandomTyping typing(plan.seed, plan.keysPerFrame);
    Seen seen;
    for (int frame = 0; frame < plan.frames; ++frame) {
        std::vector<Keystroke> typed = typing.nextFrame();
        if (plan.piloted) {
            if (const std::optional<Keystroke> key = soak::pilotKey(run.state())) {
                typed.push_back(*key);
            }
        }
        // A copy, because run.state() is the live state that the frame is about to change.
        const GameState before = run.state();
        ASSERT_TRUE(run.frame(typed));
        note(seen, before, run.state());
    }
    // A frame reads one key from the front of the queue. Keys still waiting are used up first, or
    // the escape typed next would not be the key of its own frame.
    while (run.scenario().game().platform.keyboard.pending() > 0) {
        ASSERT_TRUE(run.frame());
    }
    const Keystroke esc = Keystroke::character(keys::escape);
    ASSERT_TRUE(run.frame(std::span(&esc, 1)));
    ASSERT_TRUE(run.state().key.is(keys::escape));
    EXPECT_TRUE(run.closeGame());

    for (const Phase phase : {Phase::title, Phase::flight, Phase::wreck, Phase::ending}) {
        if (phase != Phase::ending || plan.reachesTheEnding) {
            EXPECT_TRUE(seen.phases[static_cast<std::size_t>(phase)])
                << "never reached the " << soak::phaseNames[static_cast<std::size_t>(phase)];
        }
    }
    EXPECT_GT(seen.shieldsTaken, 0);
    EXPECT_GT(seen.energyTaken, 0);
    EXPECT_GT(seen.reentries, 0);
}

// Dawn is 2160000 + 181537 hundredths, or 06:30:15.37. PilotPastMidnight starts 90 seconds before
// midnight; a frame waits about a tenth of a second or more, so 1500 frames last some 150 seconds
// and cross the clock's wrap to zero.
INSTANTIATE_TEST_SUITE_P(
    Runs, PlayedRunAgrees,
    ::testing::Values(
        PlayedRun{"PilotAtNoon", 12LL * 360000, 1, true, 0.03, 6000, true},
        PlayedRun{"PilotAtDawn", 6LL * 360000 + 181537, 2, true, 0.03, 6000, true},
        PlayedRun{"PilotPastMidnight", 24LL * 360000 - 9000, 9, true, 0.03, 1500, true},
        PlayedRun{"RestlessTyping", 17LL * 360000 + 4242, 3, false, 0.3, 6000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Hand-set states that reach the rarer turns of the rules, each run on from a flight.
struct HandSet {
    const char* name;
    void (*setUp)(GameState&);
    int frames;
    // When set, it is typed in an extra frame before the counted ones, so 3 frames become 4 in
    // all.
    std::optional<Keystroke> firstKey = std::nullopt;
};

void PrintTo(const HandSet& handSet, std::ostream* out) {
    *out << handSet.name;
}

// Each hazard's highest top edge that may still move down, and the lowest that may move up.
constexpr std::array<float, hazardCount> wobbleTop{2, 5, 3, 2, 3, 4, 3};
// Derived from the rule in stepHazard: 200 less the height and the largest wobble, so the first is
// 200 - (24 + 2) = 174. The comparisons there are strict, so this hazard takes no step down from
// exactly 174, nor up from exactly 2.
constexpr std::array<float, hazardCount> wobbleBottom{174, 152, 163, 173, 172, 171, 172};

void hazardsInMidAir(GameState& s) {
    s.flightTicks = 90;
    s.energy = 27;
    s.hazardSpeedBonus = 5;
    s.shipY = 185;
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        s.hazards[i].x = 120 + 25 * static_cast<float>(i);
        s.hazards[i].y = 20 + 15 * static_cast<float>(i);
    }
}

void placeHazardsAt(GameState& s, const std::array<float, hazardCount>& ys) {
    s.flightTicks = 90;
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        s.hazards[i].y = ys[i];
    }
}

// As after an earlier ending, which leaves endingTicks at 81, with a shield that has run a while.
void nearTheZone(GameState& s, float x, float y, float energy, float shield) {
    // Tick 60 is too early for hazards to move, but collideHazards does not look at the tick. The
    // hazards waiting at the right edge are therefore lifted to the top, away from a ship at
    // height 103 or 110.
    s.flightTicks = 60;
    s.endingTicks = 81;
    s.shipX = x;
    s.shipY = y;
    s.energy = energy;
    s.shieldActive = shield;
    s.shieldTicks = shield == 1 ? 20 : 0;
    for (Hazard& hazard : s.hazards) {
        hazard.y = 0;
    }
}

void twoHazardsOverTheShip(GameState& s) {
    s.flightTicks = 50;
    s.shieldActive = 1;
    s.shipX = 100;
    s.shipY = 100;
    // Both boxes cover the ship at 100, 100. Index 2 is handled first and uses up the shield, so
    // index 4 finds none and wrecks the ship in the same frame.
    s.hazards[2] = {95, 85, 24, 34, 0, 166, 1, 0};
    s.hazards[4] = {100, 90, 15, 25, 0, 175, 1, 0};
}

class HandSetAgrees : public ::testing::TestWithParam<HandSet> {};

TEST_P(HandSetAgrees, OnEveryFrame) {
    const HandSet& handSet = GetParam();
    ReferenceRun run;
    const Keystroke enter = Keystroke::character(keys::enter);
    ASSERT_TRUE(run.frame(std::span(&enter, 1)));
    handSet.setUp(run.state());
    run.adopt();
    if (handSet.firstKey) {
        ASSERT_TRUE(run.frame(std::span(&*handSet.firstKey, 1)));
    }
    EXPECT_TRUE(run.frames(handSet.frames));
}

INSTANTIATE_TEST_SUITE_P(
    States, HandSetAgrees,
    ::testing::Values(HandSet{"HazardsInMidAirAtFullSpeed", hazardsInMidAir, 40},
                      HandSet{"HazardsAtTheTopOfTheirWobble",
                              [](GameState& s) { placeHazardsAt(s, wobbleTop); }, 2},
                      HandSet{"HazardsAtTheBottomOfTheirWobble",
                              [](GameState& s) { placeHazardsAt(s, wobbleBottom); }, 2},
                      HandSet{"HazardFourPassingTheLeftEdge",
                              [](GameState& s) {
                                  // A step of 5 to 7 plus the bonus of 5 takes x from 15 to
                                  // between 3 and 5. That is below the width of 15, so the hazard
                                  // goes back to the right edge at once.
                                  s.flightTicks = 90;
                                  s.hazardSpeedBonus = 5;
                                  s.energy = 30;
                                  s.hazards[3].x = 15;
                              },
                              2},
                      HandSet{"ShieldRunningOut",
                              [](GameState& s) {
                                  // A shielded frame adds one tick: 48, 49, then 50 in the third
                                  // frame, where the shield ends. The fourth shows the ship
                                  // without it.
                                  s.shieldActive = 1;
                                  s.shieldTicks = 47;
                              },
                              4},
                      HandSet{"TwoHazardsOverAShieldedShip", twoHazardsOverTheShip, 3},
                      HandSet{"ShieldedRightArrowIntoTheZoneWithoutEnergy",
                              [](GameState& s) { nearTheZone(s, 289, 103, 0, 1); }, 3,
                              Keystroke::extended(keys::right)},
                      HandSet{"ShieldedShipWreckedInTheZone",
                              [](GameState& s) { nearTheZone(s, 292, 103, 0, 1); }, 20},
                      HandSet{"FinishFromBelowTheMiddle",
                              [](GameState& s) { nearTheZone(s, 289, 103, 30, 1); }, 100,
                              Keystroke::extended(keys::right)},
                      HandSet{"FinishFromTheMiddle",
                              [](GameState& s) { nearTheZone(s, 289, 110, 30, 0); }, 20,
                              Keystroke::extended(keys::right)},
                      HandSet{"WreckRunningToTheEdge",
                              [](GameState& s) {
                                  // Outside the zone a wreck gains 1 + 15 a frame, so it comes
                                  // from 190 to the zone at 290 in six or seven frames and then
                                  // creeps by 1.
                                  s.crashed = 1;
                                  s.shipX = 190;
                                  s.flightTicks = 100;
                              },
                              20},
                      HandSet{"OrbsReachingTheLeftEdge",
                              [](GameState& s) {
                                  // One step of 5 takes the orbs from 10 to 5, below the limit of
                                  // 10: the shield orb is redrawn at the right edge, the energy
                                  // orbs turn inactive.
                                  s.flightTicks = 50;
                                  s.shieldOrb.x = 10;
                                  for (EnergyOrb& orb : s.energyOrbs) {
                                      orb.x = 10;
                                  }
                              },
                              3},
                      HandSet{"ParkedOrbTouched",
                              [](GameState& s) {
                                  s.shipX = 1;
                                  s.shipY = 100;
                                  s.energyOrbs[1] = {5, 102, 5, 5, 190, 0};
                              },
                              2},
                      HandSet{"EnergyOrbsPushedApartAtTheEdges",
                              [](GameState& s) {
                                  // Orb 0 may move down while its y is under 194, so 193 becomes
                                  // 194 and stays. Orb 1 goes to 190, then 189, where the boxes
                                  // just touch and the pushing ends.
                                  s.energyOrbs[0] = {200, 193, 5, 5, 190, 0};
                                  s.energyOrbs[1] = {200, 191, 5, 5, 190, 0};
                                  s.energyOrbs[2] = {202, 5, 5, 5, 190, 0};
                                  s.shieldOrb.y = 8;
                              },
                              6},
                      HandSet{"EnergyOrbsPassingThroughEachOther",
                              [](GameState& s) {
                                  // The heights go to 101 and 102, then 102 and 101, and on to 104
                                  // and 99, where the orbs stand clear on the far side.
                                  s.energyOrbs[0] = {100, 100, 5, 5, 190, 1};
                                  s.energyOrbs[1] = {100, 103, 5, 5, 190, 1};
                              },
                              6},
                      HandSet{"ThreeEnergyOrbsInAHeap",
                              [](GameState& s) {
                                  s.energyOrbs[0] = {100, 100, 5, 5, 190, 1};
                                  s.energyOrbs[1] = {100, 104, 5, 5, 190, 1};
                                  s.energyOrbs[2] = {100, 96, 5, 5, 190, 1};
                              },
                              4},
                      HandSet{"ShipAtTheLeftAndBottomClamps",
                              [](GameState& s) {
                                  s.shipX = 3.5f;
                                  s.shipY = 190;
                              },
                              3},
                      HandSet{"ShipAtTheRightAndTopClamps",
                              [](GameState& s) {
                                  // The wreck's move of 16 brings it to 304, by the right edge,
                                  // and its height is raised from 5 to 7. Being crashed, it cannot
                                  // finish in spite of its energy of 30.
                                  s.shipX = 288;
                                  s.shipY = 5;
                                  s.energy = 30;
                                  s.crashed = 1;
                              },
                              3},
                      HandSet{"MilestonesOfAFlight",
                              [](GameState& s) {
                                  // 56 frames take the tick from 28 to 84, through 30, 45 and 80,
                                  // where checkMilestones plays its tones.
                                  s.flightTicks = 28;
                                  s.shipY = 5;
                              },
                              56}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way an object comes back, over many frames: the shield orb reaching the left edge, an
// energy orb taken, energy orbs and hazards re-entering. Each height must agree with the
// reference, and the heights seen must stay in, and reach the ends of, each way's own range.
TEST(Respawns, DrawTheirHeightsFromTheirOwnRanges) {
    ReferenceRun run;
    const Keystroke enter = Keystroke::character(keys::enter);
    ASSERT_TRUE(run.frame(std::span(&enter, 1)));
    struct Range {
        float lowest = 1000;
        float highest = -1000;
        int count = 0;
        void add(float y) {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            ++count;
        }
    };
    Range shieldOrb;
    Range takenOrb;
    Range reenteredOrb;
    Range reenteredHazard;
    for (int frame = 0; frame < 1500; ++frame) {
        GameState& s = run.state();
        s.flightTicks = 100;
        s.energy = 0;
        s.shipX = 100;
        s.shipY = 100;
        s.shieldOrb.x = 10;
        s.energyOrbs[0] = {106, 101, 5, 5, 190, 1};  // stepped onto the ship
        for (std::size_t i = 1; i < s.energyOrbs.size(); ++i) {
            // Inactive, so an orb that is active after the frame has just re-entered. That takes a
            // 10 drawn from 0 to 30, about one chance in 31 for each orb and frame.
            s.energyOrbs[i] = {5, 50, 5, 5, 190, 0};
        }
        for (Hazard& hazard : s.hazards) {
            hazard.active = 0;
            hazard.x = 320 - hazard.width;
            hazard.y = 30;
        }
        run.adopt();
        ASSERT_TRUE(run.frame());
        shieldOrb.add(s.shieldOrb.y);
        takenOrb.add(s.energyOrbs[0].y);
        for (std::size_t i = 1; i < s.energyOrbs.size(); ++i) {
            if (s.energyOrbs[i].active == 1) {
                reenteredOrb.add(s.energyOrbs[i].y);
            }
        }
        for (const Hazard& hazard : s.hazards) {
            if (hazard.active == 1 && hazard.height == 25) {
                reenteredHazard.add(hazard.y);
            }
        }
    }
    const auto expectSpans = [](const Range& range, float lo, float hi, const char* what) {
        EXPECT_GT(range.count, 30) << what;
        EXPECT_GE(range.lowest, lo) << what;
        EXPECT_LE(range.highest, hi) << what;
        EXPECT_LE(range.lowest, lo + 2) << what;
        EXPECT_GE(range.highest, hi - 2) << what;
    };
    // The ends come from the screen height of 200: less one orb height of 5 for the shield orb and
    // a taken orb, less two for a re-entering orb, less 25 for the hazards.
    expectSpans(shieldOrb, 5, 195, "the shield orb back from the left edge");
    expectSpans(takenOrb, 5, 195, "an energy orb taken");
    expectSpans(reenteredOrb, 5, 190, "an energy orb re-entering");
    expectSpans(reenteredHazard, 0, 175, "a hazard 25 high re-entering");
}

}  // namespace
}  // namespace zemrak
