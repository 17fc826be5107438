#include <gtest/gtest.h>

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
    long long startHundredths;
    std::uint64_t seed;
    bool piloted;
    double keysPerFrame;
    int frames;
    bool reachesTheEnding;
};

struct Seen {
    std::array<bool, soak::phaseCount> phases{};
    int shieldsTaken = 0;
    int energyTaken = 0;
    int reentries = 0;
};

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
        const GameState before = run.state();
        ASSERT_TRUE(run.frame(typed));
        note(seen, before, run.state());
    }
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

INSTANTIATE_TEST_SUITE_P(
    Runs, PlayedRunAgrees,
    ::testing::Values(
        PlayedRun{"PilotAtNoon", 12LL * 360000, 1, true, 0.03, 6000, true},
        PlayedRun{"PilotAtDawn", 6LL * 360000 + 181537, 2, true, 0.03, 6000, true},
        PlayedRun{"PilotPastMidnight", 24LL * 360000 - 9000, 9, true, 0.03, 1500, true},
        PlayedRun{"RestlessTyping", 17LL * 360000 + 4242, 3, false, 0.3, 6000, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zemrak
