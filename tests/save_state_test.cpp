#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "machine/crc32.hpp"
#include "machine/machine.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"
#include "soak/pilot.hpp"
#include "soak/random_typing.hpp"
#include "world/game.hpp"

namespace zemrak {
namespace {

std::string traceLine(Machine& machine) {
    const StepReport& step = machine.lastStep();
    return step.exit ? exitTraceLine(machine.game(), step.tones)
                     : frameTraceLine(step.frame, machine.game(), step.tones);
}

// A run's keystrokes frame by frame, its trace lines, and the moments worth saving at.
struct PlayedRun {
    std::vector<std::vector<Keystroke>> keys;       // by frame, from frame 1 at index 0
    std::vector<std::string> trace;                 // by frame, the exit line last
    std::vector<std::vector<std::uint8_t>> states;  // by frame, from frame 0, every `every`
};

// What the saved moments of a run went through, so that a run that no longer reaches them
// fails instead of checking less.
struct Moments {
    bool keysWaiting = false;
    bool inTheChime = false;
    bool inTheEnding = false;
    bool onAWreck = false;
    bool acrossMidnight = false;
    bool duringTheStartCue = false;
};

struct Plan {
    const char* name;
    long long startHundredths;
    std::uint64_t seed;
    bool piloted;
    double keysPerFrame;
    int frames;
    bool chimes;  // the run comes back to a title that plays its chime
};

void PrintTo(const Plan& plan, std::ostream* out) {
    *out << plan.name;
}

class SaveStateContinues : public ::testing::TestWithParam<Plan> {};

// A machine loaded with the state saved after frame N goes on with the very trace lines of the
// run that was never interrupted, from every saved frame to the end and through the exit.
TEST_P(SaveStateContinues, ByteForByte) {
    const Plan& plan = GetParam();
    constexpr int every = 7;
    constexpr long long followedFrames = 200;
    Machine machine(startTimeUnits(plan.startHundredths));
    soak::RandomTyping typing(plan.seed, plan.keysPerFrame);
    std::vector<std::vector<Keystroke>> keys(1);
    std::vector<std::string> trace{traceLine(machine)};
    std::vector<std::pair<long long, std::vector<std::uint8_t>>> states{{0, machine.save()}};
    Moments seen;
    const float firstClock = machine.clock();
    // The planned frames, then frames without keys until the buffer is empty, then Esc.
    for (int frame = 1; !machine.loopEnded(); ++frame) {
        std::vector<Keystroke> typed;
        if (frame <= plan.frames) {
            typed = typing.nextFrame();
            if (plan.piloted) {
                if (const std::optional<Keystroke> key = soak::pilotKey(machine.state())) {
                    typed.push_back(*key);
                }
            }
        } else if (machine.game().platform.keyboard.pending() == 0) {
            typed.push_back(Keystroke::character(keys::escape));
        }
        const GameState before = machine.state();
        const StepReport& step = machine.step(typed);
        keys.push_back(typed);
        trace.push_back(traceLine(machine));
        const GameState& s = machine.state();
        const bool startCue = before.onTitle == 1 && s.onTitle == 0;
        const bool wreck = before.crashed == 0 && s.crashed == 1;
        // On the title, the only tones are the chime's.
        const bool chime = s.onTitle == 1 && s.endingActive == 0 && !step.tones.empty();
        if (!step.escape && (frame % every == 0 || startCue || wreck || chime)) {
            states.emplace_back(frame, machine.save());
            seen.keysWaiting |= machine.game().platform.keyboard.pending() > 0;
            seen.inTheChime |= chime;
            seen.inTheEnding |= s.endingActive == 1;
            seen.onAWreck |= wreck;
            seen.acrossMidnight |= machine.clock() < firstClock;
            seen.duringTheStartCue |= startCue;
        }
    }
    machine.close();
    trace.push_back(traceLine(machine));

    for (const auto& [savedFrame, state] : states) {
        Machine loaded = Machine::fromSaveState(state);
        ASSERT_EQ(loaded.frame(), savedFrame);
        ASSERT_EQ(loaded.save(), state) << "after frame " << savedFrame;
        // Far enough to pass what the state holds (the keys waiting, a cue, the ending's turn),
        // and to the end and through the exit from the states near it.
        const long long last = savedFrame + followedFrames;
        for (long long frame = savedFrame + 1; !loaded.loopEnded() && frame <= last; ++frame) {
            loaded.step(keys[static_cast<std::size_t>(frame)]);
            ASSERT_EQ(traceLine(loaded), trace[static_cast<std::size_t>(frame)])
                << "loaded after frame " << savedFrame;
        }
        if (loaded.loopEnded()) {
            loaded.close();
            ASSERT_EQ(traceLine(loaded), trace.back()) << "loaded after frame " << savedFrame;
        }
    }

    EXPECT_TRUE(seen.keysWaiting);
    EXPECT_EQ(seen.inTheChime, plan.chimes);
    EXPECT_TRUE(seen.onAWreck);
    EXPECT_TRUE(seen.duringTheStartCue);
    if (plan.piloted) {
        EXPECT_TRUE(seen.inTheEnding);
    }
    if (plan.startHundredths > 23LL * 360000) {
        EXPECT_TRUE(seen.acrossMidnight);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SaveStateContinues,
    ::testing::Values(Plan{"PilotPastMidnight", 24LL * 360000 - 9000, 9, true, 0.03, 1500, false},
                      Plan{"PilotAtNoon", 12LL * 360000, 1, true, 0.03, 2500, true},
                      Plan{"RestlessTyping", 17LL * 360000 + 4242, 3, false, 0.6, 1200, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveState, HasTheSameSizeAtEveryFrame) {
    Machine machine(startTimeUnits(12LL * 360000));
    soak::RandomTyping typing(5, 0.5);
    for (int frame = 0; frame < 300; ++frame) {
        ASSERT_EQ(machine.save().size(), saveStateBytes);
        machine.step(typing.nextFrame());
    }
}

TEST(SaveState, ChecksumIsTheStandardCrc32) {
    const std::string check = "123456789";
    EXPECT_EQ(crc32(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
              0xCBF43926U);
}

// Offsets into the format, worked out from its layout: the header (magic, version, size), the
// run (frame, phase, time, generator, tone end), the keyboard (count, then 15 keystrokes), the
// game state's floats in the order of the record.
constexpr std::size_t versionAt = 8;
constexpr std::size_t phaseAt = 16 + 8;
constexpr std::size_t generatorAt = phaseAt + 1 + 8;
constexpr std::size_t keyboardAt = generatorAt + 4 + 8;
constexpr std::size_t stateAt = keyboardAt + 1 + 30;
constexpr std::size_t floatAt(int index) {
    return stateAt + 4 * static_cast<std::size_t>(index);
}

// The first page's list of what was drawn on it, counted back from the checksum past both
// pages and the second page's list.
constexpr std::size_t drawnListBytes =
    3 + Display::Drawn::areaCapacity * 8 + Display::Drawn::pixelCapacity * 2;
std::size_t firstPageListAt(const std::vector<std::uint8_t>& state) {
    return state.size() - 4 - 2 * (drawnListBytes + 64000);
}

void putFloat(std::vector<std::uint8_t>& state, std::size_t at, float value) {
    std::memcpy(&state[at], &value, sizeof value);
}

void resealed(std::vector<std::uint8_t>& state) {
    const std::uint32_t sum = crc32(std::span(state).first(state.size() - 4));
    for (int i = 0; i < 4; ++i) {
        state[state.size() - 4 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(sum >> (8 * i));
    }
}

struct Corruption {
    const char* name;
    void (*apply)(std::vector<std::uint8_t>&);
    const char* says;
};

void PrintTo(const Corruption& corruption, std::ostream* out) {
    *out << corruption.name;
}

class SaveStateRefuses : public ::testing::TestWithParam<Corruption> {};

TEST_P(SaveStateRefuses, SayingWhyAndLeavingTheMachineAsItWas) {
    Machine machine(startTimeUnits(12LL * 360000));
    const Keystroke enter = Keystroke::character(keys::enter);
    for (int frame = 0; frame < 120; ++frame) {
        machine.step(frame == 3 ? std::span(&enter, 1) : std::span<const Keystroke>{});
    }
    std::vector<std::uint8_t> state = machine.save();
    GetParam().apply(state);

    Machine other(startTimeUnits(8LL * 360000));
    other.step({});
    const std::vector<std::uint8_t> before = other.save();
    try {
        other.load(state);
        FAIL() << "loaded";
    } catch (const SaveStateError& error) {
        const std::string what = error.what();
        EXPECT_EQ(what.rfind("not a save state of this version: ", 0), 0U) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    }
    EXPECT_EQ(other.save(), before);
    EXPECT_THROW(Machine::fromSaveState(state), SaveStateError);
}

INSTANTIATE_TEST_SUITE_P(
    Corruptions, SaveStateRefuses,
    ::testing::Values(
        Corruption{"Empty", [](auto& s) { s.clear(); }, "ends early"},
        Corruption{"AnotherFile", [](auto& s) { s[0] = 'X'; }, "does not start with ZEMRAKSS"},
        Corruption{"AnotherVersion",
                   [](auto& s) {
                       s[versionAt] = 2;
                       resealed(s);
                   },
                   "version 2"},
        Corruption{"CutShort", [](auto& s) { s.resize(s.size() - 1); }, "bytes long"},
        Corruption{"OneByteLonger", [](auto& s) { s.push_back(0); }, "bytes long"},
        Corruption{"OneBitFlipped", [](auto& s) { s[s.size() / 2] ^= 0x10; }, "checksum"},
        Corruption{"PhaseUnknown",
                   [](auto& s) {
                       s[phaseAt] = 3;
                       resealed(s);
                   },
                   "phase"},
        Corruption{"GeneratorWiderThan24Bits",
                   [](auto& s) {
                       s[generatorAt + 3] = 1;
                       resealed(s);
                   },
                   "generator"},
        Corruption{"SixteenKeysWaiting",
                   [](auto& s) {
                       s[keyboardAt] = 16;
                       resealed(s);
                   },
                   "keyboard"},
        Corruption{"FlagOfTwo",
                   [](auto& s) {
                       putFloat(s, floatAt(3), 2);  // onTitle
                       resealed(s);
                   },
                   "game state"},
        Corruption{"ScreenWiderThanTheGamesOwn",
                   [](auto& s) {
                       putFloat(s, floatAt(0), 321);  // screenWidth
                       resealed(s);
                   },
                   "game state"},
        Corruption{"ShipAtInfinity",
                   [](auto& s) {
                       putFloat(s, floatAt(9), 1.0f / 0.0f);  // shipX
                       resealed(s);
                   },
                   "game state"},
        Corruption{"HazardOfAnotherSize",
                   [](auto& s) {
                       putFloat(s, floatAt(20 + 5 + 18 + 2), 23);  // hazard 1's width
                       resealed(s);
                   },
                   "hazard"},
        Corruption{"ColourWhereNothingWasDrawn",
                   [](auto& s) {
                       // The top-left pixel of the second page, which no frame of a flight
                       // draws on: every object keeps to the right of it.
                       s[s.size() - 4 - 64000] = 9;
                       resealed(s);
                   },
                   "where nothing was drawn"},
        Corruption{"AreaAboveTheFirstRow",
                   [](auto& s) {
                       // One area, its offset 2^32 - 1600: five rows above the page, or
                       // -1600 if the offset were taken as a signed number.
                       const std::size_t list = firstPageListAt(s);
                       s[list] = 1;
                       const std::uint8_t area[8] = {0xC0, 0xF9, 0xFF, 0xFF, 1, 0, 1, 0};
                       std::memcpy(&s[list + 3], area, sizeof area);
                       resealed(s);
                   },
                   "lies off the page"},
        Corruption{"ColourSixteenOnThePage",
                   [](auto& s) {
                       s[s.size() - 4 - 100] = 16;
                       resealed(s);
                   },
                   "colour above 15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Machine, RefusesAStepBackInTimeAndAStepAfterEsc) {
    Machine machine(startTimeUnits(12LL * 360000));
    machine.step({});
    EXPECT_THROW(machine.step({}, machine.now() - 1), std::invalid_argument);
    EXPECT_EQ(machine.frame(), 1);
    const Keystroke esc = Keystroke::character(keys::escape);
    EXPECT_TRUE(machine.step(std::span(&esc, 1)).escape);
    EXPECT_THROW(machine.step({}), std::logic_error);
    EXPECT_TRUE(machine.close().exit);
    EXPECT_THROW(machine.close(), std::logic_error);
}

}  // namespace
}  // namespace zemrak
