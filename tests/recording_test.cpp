// Recordings on the replay side: the start, catch-up and check items of a key script, and a
// replay that stops, with exit status 4, where a recording no longer replays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/key_script.hpp"
#include "replay_tool.hpp"
#include "temporary_folder.hpp"
#include "traced_replay.hpp"

namespace zemrak {
namespace {

TEST(RecordingItems, GiveTheStartTheCatchUpsAndTheChecks) {
    const KeyScript script = parseKeyScript(
        "# a recording\n"
        "0 at:1000000\n"
        "5 at:1000700 enter rng:12345\n"
        "5 left\n"
        "7 rng:0\n"
        "9 at:1002000\n");
    ASSERT_TRUE(script.start());
    EXPECT_EQ(script.start()->value, 1'000'000);
    EXPECT_EQ(script.start()->line, 2);
    ASSERT_NE(script.timeMarkFor(5), nullptr);
    EXPECT_EQ(script.timeMarkFor(5)->value, 1'000'700);
    EXPECT_EQ(script.timeMarkFor(5)->line, 3);
    EXPECT_EQ(script.timeMarkFor(9)->value, 1'002'000);
    EXPECT_EQ(script.timeMarkFor(7), nullptr);
    EXPECT_EQ(script.generatorCheckFor(5)->value, 12345U);
    // A check for 0 is a real check. The lookups return pointers so that it can be told from a
    // frame without one, as frame 9 shows below.
    EXPECT_EQ(script.generatorCheckFor(7)->value, 0U);
    EXPECT_EQ(script.generatorCheckFor(7)->line, 5);
    EXPECT_EQ(script.generatorCheckFor(9), nullptr);
    const auto keys = script.keysFor(5);
    EXPECT_EQ(std::vector<Keystroke>(keys.begin(), keys.end()),
              (std::vector<Keystroke>{Keystroke::character(13), Keystroke::extended(75)}));
    EXPECT_TRUE(script.keysFor(7).empty());
    EXPECT_FALSE(parseKeyScript("3 enter").start());
}

TEST(RecordingItems, AreRefusedWhereTheyDoNotBelong) {
    // Keys for one frame may be spread over several lines, but a second at: or rng: for the same
    // frame is refused, on one line or two, even with the same value. The highest generator state
    // is 2^24 - 1 = 16777215, so 16777216 is the first refused.
    const std::vector<std::pair<std::string_view, std::string_view>> bad{
        {"0 enter", "frame 0 holds only the start"},
        {"0 at:5 enter", "frame 0 holds only the start"},
        {"0 rng:5", "frame 0 holds only the start"},
        {"0", "frame 0 holds the start"},
        {"0 at:5\n0 at:6", "given twice"},
        {"4 at:5 at:6", "at:U twice"},
        {"4 at:5\n4 up at:6", "at:U twice"},
        {"4 rng:5\n4 rng:5", "rng:S twice"},
        {"4 rng:16777216", "'rng:16777216' is above 16777215"},
        {"4 at:", "needs a decimal number"},
        {"4 at:-3", "needs a decimal number"},
        {"4 rng:0x10", "needs a decimal number"},
    };
    for (const auto& [text, fragment] : bad) {
        try {
            parseKeyScript(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ScriptError& error) {
            // Only a fragment is compared, so the rest of the wording may change.
            EXPECT_NE(error.reason().find(fragment), std::string::npos)
                << text << ": " << error.reason();
        }
    }
}

// What a replay left behind. traceLines starts with the line for the state before frame 1, so the
// index of a line is its frame number.
struct Replayed {
    int status;
    std::vector<std::string> traceLines;
    std::string errors;
};

Replayed replay(const std::string& recording) {
    const testing::TracedReplay run = testing::tracedReplay(recording, "run.keys");
    std::vector<std::string> lines;
    std::istringstream in(run.trace);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return {run.status, lines, run.errors};
}

// Cuts a plain value, such as a number, out of a trace line that must hold the name. The 3 skips
// the two quotes and the colon: for "rng":42, the value starts 3 + 3 = 6 characters on and ends at
// the next comma or brace.
std::string field(const std::string& line, const std::string& name) {
    const std::size_t at = line.find("\"" + name + "\":");
    const std::size_t start = at + name.size() + 3;
    return line.substr(start, line.find_first_of(",}", start) - start);
}

TEST(RecordingReplay, StartsAtTheRecordingsTimeAndMovesOnWhereItSays) {
    const Replayed run = replay("0 at:30000001\n10 at:30009000\n20 esc\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(field(run.traceLines.at(0), "time"), "30000001");
    // Frame 10 starts at the mark; its pause then ends at the second tick after it.
    const long long tenth = std::stoll(field(run.traceLines.at(10), "time"));
    // There are 32 units to a tick. The mark is 8 units into its tick, so the second tick after it
    // starts 56 units on, between the bounds of 32 and 96.
    EXPECT_GT(tenth, 30'009'000 + 32);
    EXPECT_LE(tenth, 30'009'000 + 3 * 32);
}

TEST(RecordingReplay, AGeneratorThatComesOutOtherwiseStopsTheReplayAtItsLine) {
    const std::string keys = "0 at:30000001\n3 enter\n40 right\n";
    // A first run without a check supplies the state to expect, so no generator value is written
    // into the test.
    const Replayed plain = replay(keys + "60 esc\n");
    ASSERT_EQ(plain.status, 0) << plain.errors;
    const std::string state = field(plain.traceLines.at(50), "rng");

    const Replayed checked = replay(keys + "50 rng:" + state + "\n60 esc\n");
    EXPECT_EQ(checked.status, 0) << checked.errors;
    // A check that holds must leave the replay as it was, line for line.
    EXPECT_EQ(checked.traceLines, plain.traceLines);

    // The remainder keeps the wrong value within 0 to 16777215. Without it, a state of 16777215
    // would become a number the parser refuses, and the replay would not start.
    const std::string wrong = std::to_string((std::stoul(state) + 1) % 16777216);
    const Replayed broken = replay(keys + "# edited\n50 rng:" + wrong + "\n60 esc\n");
    EXPECT_EQ(broken.status, 4);
    EXPECT_EQ(broken.errors,
              "zemrak-replay: run.keys:5: the recording no longer replays: after "
              "frame 50 the generator should hold rng:" +
                  wrong + ", not " + state + "\n");
    // Frame 50's line is written before its check; nothing after it.
    ASSERT_EQ(broken.traceLines.size(), 51U);
    EXPECT_EQ(broken.traceLines,
              std::vector<std::string>(plain.traceLines.begin(), plain.traceLines.begin() + 51));
}

TEST(RecordingReplay, ATimeThatWouldGoBackStopsTheReplayBeforeItsFrame) {
    // Nine frames of at least two ticks each have passed when frame 10 starts.
    const Replayed run = replay("0 at:30000001\n3 enter\n10 at:30000200\n20 esc\n");
    EXPECT_EQ(run.status, 4);
    const std::string ninth = field(run.traceLines.back(), "time");
    EXPECT_EQ(run.errors,
              "zemrak-replay: run.keys:3: the recording no longer replays: frame 10 "
              "should start at at:30000200, but the time is already " +
                  ninth + "\n");
    EXPECT_EQ(run.traceLines.size(), 10U);
}

// The tool as a player runs it: the status and the words on standard error.
TEST(RecordingReplay, TheToolSaysWhereAndEndsWithTheStatusOfItsFault) {
    const TemporaryFolder folder;
    const std::string path = (folder.path() / "run.keys").string();
    // Each call overwrites the same file. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the tool opens it. The path goes after the options.
    const auto run = [&](const std::string& text, std::vector<std::string> arguments) {
        std::ofstream(path) << text;
        arguments.push_back(path);
        ToolRun toolRun;
        toolRun.args = std::move(arguments);
        return runTool(toolRun, folder.path(), folder.path());
    };

    const ToolResult moved = run("0 at:30000001\n10 at:30000200\n", {});
    EXPECT_EQ(moved.status, 4);
    // rfind from position 0 matches only at the start of the text. The end of the message is left
    // out because it gives the time reached, which this test does not know.
    EXPECT_EQ(moved.errors.rfind("zemrak-replay: " + path +
                                     ":2: the recording no longer replays: "
                                     "frame 10 should start at at:30000200",
                                 0),
              0U)
        << moved.errors;

    const ToolResult startTwice = run("0 at:30000001\n5 esc\n", {"--start", "12:00:00"});
    EXPECT_EQ(startTwice.status, 2);
    EXPECT_EQ(startTwice.errors,
              "zemrak-replay: " + path +
                  ":1: the recording starts at its own time; --start cannot be given "
                  "with it\n");
}

}  // namespace
}  // namespace zemrak
