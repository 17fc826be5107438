#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"
#include "platform/fatal_error.hpp"
#include "soak/pilot.hpp"
#include "world/game.hpp"

namespace zemrak {
namespace {

constexpr long long hundredthsPerHour = 360000;
constexpr Keystroke enter = Keystroke::character(keys::enter);
constexpr Keystroke up = Keystroke::extended(keys::up);

TimeUnits firstStart() {
    return startTimeUnits(9 * hundredthsPerHour + 517);
}

std::string traceLine(Machine& machine) {
    const StepReport& step = machine.lastStep();
    return step.exit ? exitTraceLine(machine.game(), step.tones)
                     : frameTraceLine(step.frame, machine.game(), step.tones);
}

std::vector<Keystroke> pilotKeys(const Machine& machine) {
    std::vector<Keystroke> keys;
    if (const std::optional<Keystroke> key = soak::pilotKey(machine.state())) {
        keys.push_back(*key);
    }
    return keys;
}

// Flies with the pilot until the state is the one wanted, or the frames run out.
template <class Wanted>
Machine flownUntil(Wanted wanted, int mostFrames = 20000) {
    Machine machine(firstStart());
    for (int frame = 0; frame < mostFrames && !wanted(machine); ++frame) {
        machine.step(pilotKeys(machine));
    }
    EXPECT_TRUE(wanted(machine)) << "the moment was not reached";
    return machine;
}

bool drawnOnShownPage(const Machine& machine) {
    const Display& display = machine.game().platform.display;
    return display.drawnOn(display.shownNumber()).areaCount > 8;
}

// In flight with much drawn on both pages, and keys still waiting in the buffer (an arrow read
// would discard them; a letter leaves them).
Machine midFlight() {
    Machine machine = flownUntil([](const Machine& m) {
        return m.state().onTitle == 0 && m.state().flightTicks > 40 && drawnOnShownPage(m);
    });
    const std::vector<Keystroke> typed(6, Keystroke::character('x'));
    machine.step(typed);
    EXPECT_GT(machine.game().platform.keyboard.pending(), 0);
    return machine;
}

Machine justStarted() {
    return Machine(firstStart());
}

Machine afterAWreck() {
    Machine machine = flownUntil([](const Machine& m) { return m.state().onTitle == 0; });
    while (machine.state().crashed == 0) {
        machine.step(std::span(&up, 1));
    }
    return machine;
}

Machine onTheEnding() {
    return flownUntil(
        [](const Machine& m) { return m.state().endingActive == 1 && m.state().endingTicks > 20; });
}

Machine afterEscClosedIt() {
    Machine machine = midFlight();
    const Keystroke escape = Keystroke::character(keys::escape);
    while (!machine.step(std::span(&escape, 1)).escape) {
    }
    machine.close();
    return machine;
}

Machine afterALoad() {
    return Machine::fromSaveState(midFlight().save());
}

// More pixels than the lists of what was drawn hold, on both pages, as no frame of the game
// draws: only clearing the whole of each page blanks them.
Machine withTheListsOverflowed() {
    Machine machine = midFlight();
    Display& display = machine.game().platform.display;
    const auto scatter = [&display](int colour) {
        for (int pixel = 0; pixel < 2 * Display::Drawn::pixelCapacity; ++pixel) {
            display.setPixel(static_cast<float>(pixel % 300), static_cast<float>(pixel % 190),
                             colour);
        }
    };
    scatter(9);
    display.show();
    scatter(12);
    EXPECT_TRUE(display.drawnOn(0).overflowed && display.drawnOn(1).overflowed);
    return machine;
}

// Stopped in the middle of a frame, on a hazard moved below the screen.
Machine afterARefusedPlacement() {
    Machine machine = midFlight();
    for (Hazard& hazard : machine.game().state.hazards) {
        hazard.active = 1;
        hazard.y = 400;
    }
    EXPECT_THROW(machine.step({}), FatalError);
    return machine;
}

void expectSameStep(const StepReport& restarted, const StepReport& fresh) {
    EXPECT_EQ(restarted.frame, fresh.frame);
    EXPECT_EQ(restarted.key, fresh.key);
    EXPECT_EQ(restarted.tones, fresh.tones);
    EXPECT_EQ(restarted.shownAt, fresh.shownAt);
    EXPECT_EQ(restarted.end, fresh.end);
    EXPECT_EQ(restarted.escape, fresh.escape);
    EXPECT_EQ(restarted.exit, fresh.exit);
}

struct Moment {
    const char* name;
    Machine (*reach)();
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

class RestartInPlace : public ::testing::TestWithParam<Moment> {};

// Started again at another time, a machine is a new one started there: the same save state,
// and then the same frames, pages and tones for a few flights' worth of steps.
TEST_P(RestartInPlace, IsAMachineStartedAnew) {
    Machine restarted = GetParam().reach();
    const TimeUnits start = startTimeUnits(6 * hundredthsPerHour + 4242);
    restarted.restart(start);
    Machine fresh(start);
    ASSERT_EQ(restarted.save(), fresh.save());
    expectSameStep(restarted.lastStep(), fresh.lastStep());
    ASSERT_EQ(traceLine(restarted), traceLine(fresh));
    for (int frame = 1; frame <= 400; ++frame) {
        std::vector<Keystroke> keys = pilotKeys(fresh);
        if (frame % 97 == 0) {
            keys.push_back(enter);
        }
        restarted.step(keys);
        fresh.step(keys);
        ASSERT_EQ(traceLine(restarted), traceLine(fresh)) << "frame " << frame;
        expectSameStep(restarted.lastStep(), fresh.lastStep());
        ASSERT_EQ(restarted.shownPage(), fresh.shownPage()) << "frame " << frame;
    }
    EXPECT_EQ(restarted.save(), fresh.save());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RestartInPlace,
    ::testing::Values(Moment{"JustStarted", justStarted},
                      Moment{"MidFlightWithKeysWaiting", midFlight},
                      Moment{"AfterAWreck", afterAWreck}, Moment{"OnTheEnding", onTheEnding},
                      Moment{"AfterEscClosedIt", afterEscClosedIt},
                      Moment{"AfterALoad", afterALoad},
                      Moment{"WithTheListsOverflowed", withTheListsOverflowed},
                      Moment{"AfterARefusedPlacement", afterARefusedPlacement}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zemrak
