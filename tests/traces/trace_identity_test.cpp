// Long runs, random and piloted, at noon and across midnight, endings included, whose whole
// traces (state, time, generator, tones and the shown page, frame by frame, and the exit line)
// must stay byte for byte what they were when the values below were recorded. The game is made
// fast in its platform and helpers; this is the proof that nothing it plays changed.
//
// Each run keeps a 64-bit FNV-1a over its trace text as the replay tool writes it, one line per
// frame, read at a checkpoint every few thousand frames and at the end, so that a mismatch says
// where the runs part. The keys come from the soak's random typing and pilot: a change to those
// players, or to the standard library's random distributions they use, changes the expected
// values without any change to the game.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"
#include "soak/pilot.hpp"
#include "soak/random_typing.hpp"
#include "world/game.hpp"

namespace zemrak {
namespace {

constexpr long long checkpointFrames = 2000;
constexpr std::size_t checkpointCount = 8;

// A 64-bit FNV-1a over text given a piece at a time.
class TraceHash {
public:
    void add(std::string_view text) {
        for (const char c : text) {
            hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

struct RunPlan {
    std::string_view name;
    long long startHundredths;
    long long frames;  // then quiet frames until the keys have drained, Esc and the exit
    bool piloted;
    std::uint64_t typingSeed;
    double keysPerFrame;
};

struct RunRecord {
    std::array<std::uint64_t, checkpointCount> checkpoints{};  // after frames 2000, 4000, ...
    std::uint64_t whole = 0;
    long long endingFrames = 0;
    bool crossedMidnight = false;
};

constexpr long long hours(long long h) {
    return h * 360000;
}

RunRecord play(const RunPlan& plan) {
    Machine machine(startTimeUnits(plan.startHundredths));
    soak::RandomTyping typing(plan.typingSeed, plan.keysPerFrame);
    TraceHash hash;
    RunRecord record;
    const auto addLine = [&hash](const std::string& line) {
        hash.add(line);
        hash.add("\n");
    };
    const auto day = [&machine] { return machine.now() / unitsPerTick / ticksPerDay; };
    const TimeUnits startDay = day();

    addLine(frameTraceLine(0, machine.game(), {}));
    const KeyboardBuffer& keyboard = machine.game().platform.keyboard;
    for (long long frame = 1;; ++frame) {
        // Past the planned frames nothing is typed until the buffer has drained; then Esc ends
        // the run.
        std::vector<Keystroke> typed;
        if (frame <= plan.frames) {
            typed = typing.nextFrame();
            if (plan.piloted) {
                if (const std::optional<Keystroke> key = soak::pilotKey(machine.state())) {
                    typed.push_back(*key);
                }
            }
        } else if (keyboard.pending() == 0) {
            typed = {Keystroke::character(keys::escape)};
        }
        const StepReport& step = machine.step(typed);
        addLine(frameTraceLine(frame, machine.game(), step.tones));
        record.endingFrames += machine.state().endingActive == 1 ? 1 : 0;
        if (frame % checkpointFrames == 0 &&
            static_cast<std::size_t>(frame / checkpointFrames) <= checkpointCount) {
            record.checkpoints[static_cast<std::size_t>(frame / checkpointFrames) - 1] =
                hash.value();
        }
        if (step.escape) {
            break;
        }
    }
    addLine(exitTraceLine(machine.game(), machine.close().tones));
    record.whole = hash.value();
    record.crossedMidnight = day() != startDay;
    return record;
}

std::string hex(std::uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string describe(const RunRecord& record) {
    std::string text = "{{";
    for (std::size_t i = 0; i < record.checkpoints.size(); ++i) {
        text += (i == 0 ? "" : ", ") + hex(record.checkpoints[i]);
    }
    return text + "}, " + hex(record.whole) + "}";
}

struct Expected {
    RunPlan plan;
    std::array<std::uint64_t, checkpointCount> checkpoints;  // 0 past the run's end
    std::uint64_t whole;
};

// Recorded from the game as it was before its speed work.
const Expected expectedRuns[] = {
    {{"random keys at noon", hours(12), 12000, false, 11, 0.3},
     {0xa820429d04571867, 0x2ad632ab19d473dc, 0x6ef27b4d6f75e53b, 0x6d95eea8d2867d12,
      0x3261c05d7e461f48, 0x0cf9a92476df9d6f},
     0x66d7ef71a75df4a1},
    {{"busy random keys in the morning", hours(7) + 123456, 6000, false, 12, 0.9},
     {0xf8d2831bf0364639, 0xd897dad8c54f341c, 0x7a254db6f6be7b15},
     0x4378679e8d8de21f},
    {{"pilot at noon", hours(12), 16000, true, 13, 0.03},
     {0x3d3f3b6e526c4f9f, 0xca4abdbf60460947, 0xbcd9498d5f5456fe, 0xc8dcb009c2249788,
      0xde43c767b67507ba, 0x0e2def9101787521, 0xcd705459cd5ce23e, 0xb75fe281af7ab5a9},
     0x15657440ee860f83},
    {{"random keys across midnight", hours(24) - 9000, 6000, false, 14, 0.1},
     {0xda89a6413319acaf, 0xb0fe03536909dfef, 0x7ac1e17cb5fb60b4},
     0xd45fe93ea02a3a38},
    {{"pilot across midnight", hours(24) - 2000, 12000, true, 15, 0.03},
     {0x34906e3ed6ed31ff, 0x5531ed40b80f5478, 0xfdbcdd54dfe0781c, 0x8be3c9337078d685,
      0x433888d29671c286, 0xc9190e0003554d81},
     0x3ed0ecf894ab8a1b},
};

void PrintTo(const Expected& expected, std::ostream* out) {
    *out << expected.plan.name;
}

class TraceIdentity : public ::testing::TestWithParam<Expected> {};

TEST_P(TraceIdentity, TraceIsByteForByteAsRecorded) {
    const Expected& expected = GetParam();
    const RunRecord found = play(expected.plan);
    // What the run is meant to cover, so that the recorded values stand for it.
    if (expected.plan.piloted) {
        EXPECT_GT(found.endingFrames, 0) << "the pilot never reached the ending";
    }
    EXPECT_EQ(found.crossedMidnight, expected.plan.startHundredths > hours(23));
    for (std::size_t i = 0; i < checkpointCount; ++i) {
        if (found.checkpoints[i] != expected.checkpoints[i]) {
            ADD_FAILURE() << "the trace first differs between frames " << i * checkpointFrames
                          << " and " << (i + 1) * checkpointFrames << "; found " << describe(found);
            return;
        }
    }
    EXPECT_EQ(found.whole, expected.whole)
        << "the trace differs after frame " << checkpointCount * checkpointFrames << "; found "
        << describe(found);
}

std::string runName(const ::testing::TestParamInfo<Expected>& info) {
    std::string name;
    bool capital = true;
    for (const char c : info.param.plan.name) {
        if (c == ' ') {
            capital = true;
        } else {
            name += capital && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            capital = false;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, TraceIdentity, ::testing::ValuesIn(expectedRuns), runName);

}  // namespace
}  // namespace zemrak
