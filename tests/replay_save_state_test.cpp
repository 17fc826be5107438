// zemrak-replay --save-state and --load-state as a user runs them: a run cut after frame N and
// resumed from its state with the same script writes the uninterrupted trace's lines after N,
// and a file that is not a state of this version is refused before anything runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/key_words.hpp"
#include "machine/machine.hpp"
#include "platform/clock.hpp"
#include "replay_tool.hpp"
#include "soak/pilot.hpp"
#include "soak/random_typing.hpp"
#include "temporary_folder.hpp"
#include "world/game.hpp"

namespace zemrak {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The value of a trace line's field, as written.
std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t start = at + key.size();
    return line.substr(start, line.find_first_of(",}", start) - start);
}

struct Plan {
    const char* name;
    long long startHundredths;
    std::uint64_t seed;
    double keysPerFrame;
    int frames;
    bool recording;  // with its start, time marks and checks, as a live host writes one
    bool chimes;     // the run comes back to a title that plays its chime
};

void PrintTo(const Plan& plan, std::ostream* out) {
    *out << plan.name;
}

// A session played by the soak's pilot over random typing, as its script: the planned frames,
// then frames without keys until the buffer is empty, then Esc. A recording also notes its start,
// moves its time forward now and then as a late live host does, and checks the generator every
// 100 frames and on the last.
std::string sessionScript(const Plan& plan) {
    const TimeUnits start = startTimeUnits(plan.startHundredths);
    Machine machine(start);
    soak::RandomTyping typing(plan.seed, plan.keysPerFrame);
    std::ostringstream script;
    if (plan.recording) {
        script << "0 at:" << start << '\n';
    }
    for (long long frame = 1; !machine.loopEnded(); ++frame) {
        std::vector<Keystroke> typed;
        if (frame <= plan.frames) {
            typed = typing.nextFrame();
            if (const std::optional<Keystroke> key = soak::pilotKey(machine.state())) {
                typed.push_back(*key);
            }
        } else if (machine.game().platform.keyboard.pending() == 0) {
            typed.push_back(Keystroke::character(keys::escape));
        }
        std::optional<TimeUnits> startAt;
        if (plan.recording && frame % 97 == 0) {
            startAt = machine.now() + 45;
        }
        machine.step(typed, startAt);
        std::string items;
        for (const Keystroke keystroke : typed) {
            items += " " + keyWord(keystroke);
        }
        if (startAt) {
            items += " at:" + std::to_string(*startAt);
        }
        if (plan.recording && (frame % 100 == 0 || machine.loopEnded())) {
            items += " rng:" + std::to_string(machine.generatorState());
        }
        if (!items.empty()) {
            script << frame << items << '\n';
        }
    }
    return script.str();
}

// The frames worth saving after: every 250th, and the first of each kind of moment, read from
// the uninterrupted trace and the script. The kinds a plan's run goes through are counted, so
// that a run that no longer reaches one fails instead of checking less.
struct Moments {
    std::vector<long long> frames;
    bool keysWaiting = false;
    bool inTheChime = false;
    bool duringATone = false;
    bool inTheEnding = false;
    bool onAWreck = false;
    bool acrossMidnight = false;
};

Moments momentsOf(const std::vector<std::string>& trace, const std::string& script) {
    Moments moments;
    const auto note = [&](bool& seen, long long frame) {
        if (!seen) {
            moments.frames.push_back(frame);
            seen = true;
        }
    };
    for (const std::string& line : linesOf(script)) {
        std::istringstream words(line);
        long long frame = 0;
        std::string word;
        int keystrokes = 0;
        words >> frame;
        while (words >> word) {
            if (word.find(':') == std::string::npos || word.starts_with("ext:") ||
                word.starts_with("char:")) {
                ++keystrokes;
            }
        }
        // A frame reads one keystroke; the others wait in the buffer.
        if (keystrokes >= 2) {
            note(moments.keysWaiting, frame);
        }
    }
    // Frame lines start at index 1; the last line is the exit sequence's.
    for (std::size_t frame = 1; frame + 1 < trace.size(); ++frame) {
        const std::string& line = trace[frame];
        const std::string& before = trace[frame - 1];
        const auto at = static_cast<long long>(frame);
        if (frame % 250 == 0) {
            moments.frames.push_back(at);
        }
        const bool tones = field(line, "tones") != "[]";
        if (tones && field(line, "onTitle") == "1" && field(line, "endingActive") == "0") {
            note(moments.inTheChime, at);
        }
        if (tones && field(line, "onTitle") == "0") {
            note(moments.duringATone, at);
        }
        if (field(line, "endingActive") == "1") {
            note(moments.inTheEnding, at);
        }
        if (field(line, "crashed") == "1" && field(before, "crashed") == "0") {
            note(moments.onAWreck, at);
        }
        if (std::stod(field(line, "clock")) < std::stod(field(before, "clock"))) {
            moments.frames.push_back(at - 1);
            note(moments.acrossMidnight, at);
        }
    }
    // The frame that read Esc: its state goes on with the exit sequence alone.
    moments.frames.push_back(static_cast<long long>(trace.size()) - 2);
    return moments;
}

class ReplaySaveState : public testing::TestWithParam<Plan> {
protected:
    void SetUp() override {
        fs::create_directory(folder());
        fs::create_directory(streams());
    }
    fs::path folder() const { return temporary_.path() / "work"; }
    fs::path streams() const { return temporary_.path() / "streams"; }
    ToolResult run(std::vector<std::string> args) const {
        ToolRun toolRun;
        toolRun.args = std::move(args);
        return runTool(toolRun, folder(), streams());
    }

    const TemporaryFolder temporary_;
};

TEST_P(ReplaySaveState, ARunResumedFromItsStateGoesOnAsTheWholeRun) {
    const Plan& plan = GetParam();
    const std::string script = sessionScript(plan);
    std::ofstream(folder() / "s.keys") << script;
    // A recording starts at its own time.
    std::vector<std::string> start;
    if (!plan.recording) {
        const long long h = plan.startHundredths;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", static_cast<int>(h / 360000),
                      static_cast<int>(h / 6000 % 60), static_cast<int>(h / 100 % 60),
                      static_cast<int>(h % 100));
        start = {"--start", text};
    }
    const auto withStart = [&](std::vector<std::string> args) {
        args.insert(args.begin(), start.begin(), start.end());
        return args;
    };
    const ToolResult whole = run(withStart({"--trace", "-", "s.keys"}));
    ASSERT_EQ(whole.status, 0) << whole.errors;
    const std::vector<std::string> trace = linesOf(whole.output);
    ASSERT_TRUE(trace.back().starts_with("{\"exit\":true,"));

    const Moments moments = momentsOf(trace, script);
    for (const long long saved : moments.frames) {
        const std::string state = "after-" + std::to_string(saved) + ".state";
        const ToolResult cut =
            run(withStart({"--frames", std::to_string(saved), "--save-state", state, "s.keys"}));
        ASSERT_EQ(cut.status, 0) << cut.errors;
        const ToolResult resumed = run({"--load-state", state, "--trace", "-", "s.keys"});
        ASSERT_EQ(resumed.status, 0) << "after frame " << saved << ": " << resumed.errors;
        const std::vector<std::string> after(trace.begin() + saved + 1, trace.end());
        ASSERT_TRUE(linesOf(resumed.output) == after) << "after frame " << saved;
    }
    EXPECT_TRUE(moments.keysWaiting);
    EXPECT_EQ(moments.inTheChime, plan.chimes);
    EXPECT_TRUE(moments.duringATone);
    EXPECT_TRUE(moments.inTheEnding);
    EXPECT_TRUE(moments.onAWreck);
    EXPECT_EQ(moments.acrossMidnight, plan.startHundredths > 23LL * 360000);

    // --frames still names the last frame by its number.
    const ToolResult middle =
        run({"--load-state", "after-250.state", "--frames", "400", "--trace", "-", "s.keys"});
    ASSERT_EQ(middle.status, 0) << middle.errors;
    EXPECT_TRUE(linesOf(middle.output) ==
                std::vector<std::string>(trace.begin() + 251, trace.begin() + 401));
}

INSTANTIATE_TEST_SUITE_P(Sessions, ReplaySaveState,
                         testing::Values(Plan{"KeyScriptPastMidnight", 24LL * 360000 - 9000, 9,
                                              0.03, 1500, false, false},
                                         Plan{"RecordingAtNoon", 12LL * 360000, 2, 0.03, 2500, true,
                                              true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What is not a save state of this version is refused, saying so, before anything is written.
TEST(ReplaySaveStateRefused, NotAStateOfThisVersion) {
    const TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "work";
    const fs::path streams = temporary.path() / "streams";
    fs::create_directory(folder);
    fs::create_directory(streams);
    std::ofstream(folder / "s.keys") << "3 enter\n40 right\n";
    const auto run = [&](std::vector<std::string> args) {
        ToolRun toolRun;
        toolRun.args = std::move(args);
        return runTool(toolRun, folder, streams);
    };
    ASSERT_EQ(run({"--frames", "40", "--save-state", "good.state", "s.keys"}).status, 0);
    const std::string good = fileText(folder / "good.state");
    ASSERT_FALSE(good.empty());

    struct Case {
        std::string name;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    const std::vector<Case> cases{
        {"empty", ""},        {"short", good.substr(0, good.size() / 2)}, {"longer", good + "x"},
        {"flipped", flipped}, {"foreign", "3 enter\n40 right\n"},
    };
    for (const Case& c : cases) {
        const std::string name = c.name + ".state";
        std::ofstream(folder / name, std::ios::binary) << c.bytes;
        const ToolResult refused = run({"--load-state", name, "--trace", "t.json", "s.keys"});
        EXPECT_EQ(refused.status, 2) << c.name;
        EXPECT_TRUE(refused.errors.starts_with("zemrak-replay: " + name +
                                               ": not a save state of this version: "))
            << refused.errors;
        EXPECT_EQ(linesOf(refused.errors).size(), 1U) << refused.errors;
        EXPECT_FALSE(fs::exists(folder / "t.json")) << c.name;
    }

    const std::vector<std::pair<std::vector<std::string>, std::string>> badCommands{
        {{"--load-state", "missing.state", "s.keys"},
         "zemrak-replay: missing.state: No such file or directory\n"},
        {{"--load-state", "good.state", "--frames", "39", "s.keys"},
         "zemrak-replay: --frames 39: the save state good.state has run to frame 40 already\n"},
        {{"--load-state", "good.state", "--trace", "good.state", "s.keys"},
         "zemrak-replay: --trace 'good.state' names the save state the run goes on from, which "
         "it would overwrite\n"},
    };
    for (const auto& [args, errors] : badCommands) {
        const ToolResult refused = run(args);
        EXPECT_EQ(refused.status, 2) << errors;
        EXPECT_EQ(refused.errors, errors);
    }
    EXPECT_EQ(fileText(folder / "good.state"), good);
}

// "-" is standard output for --save-state and standard input for --load-state, a pipe included.
TEST(ReplaySaveStateStreams, AStateGoesThroughAPipe) {
    const TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "work";
    const fs::path streams = temporary.path() / "streams";
    fs::create_directory(folder);
    fs::create_directory(streams);
    std::ofstream(folder / "s.keys") << "3 enter\n30 right right\n61 up\n";
    ToolRun whole;
    whole.args = {"--frames", "90", "--trace", "-", "s.keys"};
    const ToolResult wholeRun = runTool(whole, folder, streams);
    ASSERT_EQ(wholeRun.status, 0) << wholeRun.errors;
    ToolRun save;
    save.args = {"--frames", "40", "--save-state", "-", "s.keys"};
    const ToolResult saved = runTool(save, folder, streams);
    ASSERT_EQ(saved.status, 0) << saved.errors;
    ToolRun load;
    load.args = {"--load-state", "-", "--frames", "90", "--trace", "t.json", "s.keys"};
    load.input = saved.output;
    load.inputThroughPipe = true;
    const ToolResult loaded = runTool(load, folder, streams);
    ASSERT_EQ(loaded.status, 0) << loaded.errors;
    const std::vector<std::string> trace = linesOf(wholeRun.output);
    EXPECT_TRUE(linesOf(fileText(folder / "t.json")) ==
                std::vector<std::string>(trace.begin() + 41, trace.end()));
}

// A run that does not reach its last frame as planned has no state to give.
TEST(ReplaySaveStateStreams, NoneAfterARecordingThatNoLongerReplays) {
    const TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "work";
    const fs::path streams = temporary.path() / "streams";
    fs::create_directory(folder);
    fs::create_directory(streams);
    // Four frames, each ending with a pause of a tenth of a second, have passed the run's
    // start by frame 5, so that frame cannot start there.
    std::ofstream(folder / "r.keys") << "0 at:1000000\n3 enter\n5 at:1000000\n";
    ToolRun toolRun;
    toolRun.args = {"--frames", "8", "--save-state", "s.state", "r.keys"};
    const ToolResult result = runTool(toolRun, folder, streams);
    EXPECT_EQ(result.status, 4) << result.errors;
    EXPECT_FALSE(fs::exists(folder / "s.state"));
}

}  // namespace
}  // namespace zemrak
