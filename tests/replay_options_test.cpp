/*
 * Checks how a replay command line becomes options and how a wrong one is explained. Good lines go
 * through parse() and have their fields compared; bad ones are rows of a parameterised test that
 * expects a UsageError containing a given piece of text. The frame list that picks pictures and
 * the rule for the default last frame are also tested directly.
 */
#include "hosts/replay/replay_options.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace zemrak {
namespace {

// The vector ends with this call, but its views point at string literals in these tests, so the
// text remains valid however the options keep it.
ReplayOptions parse(std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    return parseReplayOptions(list);
}

TEST(ReplayOptions, DefaultsWithOnlyAScript) {
    const ReplayOptions options = parse({"keys.txt"});
    // The default start is noon: 12 * 3600 * 100 hundredths.
    EXPECT_EQ(options.startHundredths, 4'320'000);
    // Without --frames the count stays unset instead of taking a default, so a caller can tell it
    // was not given.
    EXPECT_FALSE(options.frames);
    EXPECT_EQ(options.scriptPath, "keys.txt");
    EXPECT_FALSE(options.tracePath || options.pngDir || options.pngFrames || options.wavPath ||
                 options.saveStatePath || options.loadStatePath);
    EXPECT_FALSE(options.help);
}

TEST(ReplayOptions, ReadsEveryOptionInBothForms) {
    const ReplayOptions options =
        parse({"--start", "06:30:15.25", "--frames=250", "--trace", "-", "--png=shots",
               "--png-frames", "1,5,40-60", "--wav", "out.wav", "--save-state=s.state", "-"});
    EXPECT_EQ(options.startHundredths, 2'341'525);  // (6 * 3600 + 30 * 60 + 15) * 100 + 25
    EXPECT_EQ(options.frames, 250);
    EXPECT_EQ(options.tracePath, "-");
    EXPECT_EQ(options.pngDir, "shots");
    ASSERT_TRUE(options.pngFrames);
    // The list is 1,5,40-60: 50 lies inside the range, and 61 is the first frame after it.
    EXPECT_TRUE(options.pngFrames->contains(50));
    EXPECT_FALSE(options.pngFrames->contains(61));
    EXPECT_EQ(options.wavPath, "out.wav");
    EXPECT_EQ(options.saveStatePath, "s.state");
    EXPECT_EQ(options.scriptPath, "-");
    // Parsed on its own because the line above gives --start, which is refused together with
    // --load-state.
    EXPECT_EQ(parse({"--load-state", "l.state", "s"}).loadStatePath, "l.state");
}

// Without --frames a recording ends where its session did; a key script runs its default
// length, or on to its last line.
TEST(ReplayOptions, DefaultLastFrame) {
    EXPECT_EQ(defaultLastFrame(0, false), 100000);
    // For a key script the larger of 100000 and its last line wins: 99999 still gives 100000,
    // while 250000 lengthens the run.
    EXPECT_EQ(defaultLastFrame(99999, false), 100000);
    EXPECT_EQ(defaultLastFrame(250000, false), 250000);
    // A recording's last frame is taken as it is, even 0, with no minimum length.
    EXPECT_EQ(defaultLastFrame(0, true), 0);
    EXPECT_EQ(defaultLastFrame(731, true), 731);
    EXPECT_EQ(defaultLastFrame(250000, true), 250000);
}

TEST(ReplayOptions, HelpAndVersionNeedNoScript) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
}

// Only the first -- is a marker. Whatever follows is the script, even if it looks like an option
// or is a second --.
TEST(ReplayOptions, DoubleDashEndsTheOptions) {
    EXPECT_EQ(parse({"--frames", "5", "--", "--trace"}).scriptPath, "--trace");
    EXPECT_EQ(parse({"--", "-"}).scriptPath, "-");
    EXPECT_EQ(parse({"--", "--"}).scriptPath, "--");
}

TEST(ReplayOptions, DashIsStandardOutputForEveryStream) {
    const ReplayOptions options = parse({"--trace", "-", "s"});
    EXPECT_EQ(options.tracePath, "-");
    EXPECT_EQ(parse({"--wav", "-", "s"}).wavPath, "-");
    // After = a value may begin with a dash, because it can't be mistaken for the next option. As
    // a separate argument, -x is refused as a value; only a lone - is taken.
    EXPECT_EQ(parse({"--trace=-x", "s"}).tracePath, "-x");
}

// The range is one day: 23:59:59.99 is 86400 * 100 - 1 = 8639999. The fraction is read as
// hundredths, so .07 adds 7.
TEST(ReplayOptions, StartTimesInHundredthsSinceMidnight) {
    const std::vector<std::pair<std::string_view, long long>> cases{
        {"00:00:00", 0},
        {"00:00:01.07", 107},
        {"12:00:00", 4'320'000},
        {"12:00:00.50", 4'320'050},
        {"23:59:59.99", 8'639'999},
    };
    for (const auto& [text, hundredths] : cases) {
        EXPECT_EQ(parse({"--start", text, "s"}).startHundredths, hundredths) << text;
    }
}

// Both limits are included; 0 and 1000000001, one step outside, are among the refused cases.
TEST(ReplayOptions, FrameCountsFromOneToTheHighestFrame) {
    EXPECT_EQ(parse({"--frames", "1", "s"}).frames, 1);
    EXPECT_EQ(parse({"--frames", "1000000000", "s"}).frames, 1'000'000'000);
}

// A command line to be refused, and a piece of the message it must produce.
struct BadCommand {
    std::vector<std::string_view> args;
    std::string_view fragment;
};

class ReplayOptionsBad : public testing::TestWithParam<BadCommand> {};

// A case is named by its command line: options without their dashes, '=' as "is", any other
// character that a test name cannot hold as '_' ("--start=" "s" is start_is__s).
std::string nameOf(const testing::TestParamInfo<BadCommand>& info) {
    // GoogleTest needs names that are not empty, hold only letters, digits and underscores, and
    // are unique within a suite. A new case must therefore differ from the others after this
    // conversion: "12:00:00." gives start_12_00_00__s and "12-00-00" gives start_12_00_00_s.
    std::string name;
    for (std::string_view arg : info.param.args) {
        // These two would leave nothing once their dashes are removed, so they get words of their
        // own; that keeps "--" "a" "b" apart from plain "a" "b".
        if (arg == "--" || arg.empty()) {
            name += name.empty() ? "" : "_";
            name += arg.empty() ? "empty" : "end_of_options";
            continue;
        }
        if (arg.starts_with("--")) {
            arg.remove_prefix(2);
        } else if (arg.starts_with("-") && arg.size() > 1 && std::isalpha(arg[1]) != 0) {
            // A single dash goes only before a letter. A lone - stays and becomes an underscore,
            // so it still shows in the name.
            arg.remove_prefix(1);
        }
        name += name.empty() ? "" : "_";
        for (const char c : arg) {
            // For example, "--frames=-1" "s" becomes frames_is__1_s: = turns into _is_, and the
            // minus into one more underscore.
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? std::string(1, c)
                    : c == '='                                       ? "_is_"
                                                                     : "_";
        }
    }
    // The command line without arguments would otherwise have an empty name.
    return name.empty() ? "nothing" : name;
}

TEST_P(ReplayOptionsBad, ExplainsTheMistake) {
    try {
        parseReplayOptions(GetParam().args);
        // Reached only if the parser did not throw. An exception of another type is not caught
        // here and fails the test through GoogleTest.
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        // Only a fragment is sought, so the rest of the message can be reworded without touching
        // the cases.
        EXPECT_NE(std::string(error.what()).find(GetParam().fragment), std::string::npos)
            << error.what();
    }
}

// The first three are one past the highest hour, minute and second. The next seven break the form,
// which wants exactly two digits in each part, colons between them and a full stop before the
// hundredths. An empty value after = counts as a missing one.
INSTANTIATE_TEST_SUITE_P(
    StartTimes, ReplayOptionsBad,
    testing::Values(BadCommand{{"--start", "24:00:00", "s"}, "hours run from 00 to 23"},
                    BadCommand{{"--start", "12:60:00", "s"}, "minutes run from 00 to 59"},
                    BadCommand{{"--start", "12:00:60", "s"}, "seconds run from 00 to 59"},
                    BadCommand{{"--start", "1:00:00", "s"}, "two digits each"},
                    BadCommand{{"--start", "12:00:00.5", "s"}, "two digits each"},
                    BadCommand{{"--start", "12:00:00.500", "s"}, "two digits each"},
                    BadCommand{{"--start", "12:00:00.", "s"}, "two digits each"},
                    BadCommand{{"--start", "12:00:00,50", "s"}, "two digits each"},
                    BadCommand{{"--start", "12-00-00", "s"}, "two digits each"},
                    BadCommand{{"--start", "1a:00:00", "s"}, "two digits each"},
                    BadCommand{{"--start=", "s"}, "--start needs a value"}),
    nameOf);

// The value must be plain digits, so a plus sign is refused too. The 23-digit number does not fit
// in 64 bits and must still be reported as out of range, not wrapped to some accepted count.
INSTANTIATE_TEST_SUITE_P(
    FrameCounts, ReplayOptionsBad,
    testing::Values(BadCommand{{"--frames", "0", "s"}, "--frames '0'"},
                    BadCommand{{"--frames=-1", "s"}, "--frames '-1'"},
                    BadCommand{{"--frames", "+5", "s"}, "--frames '+5'"},
                    BadCommand{{"--frames", "1.5", "s"}, "--frames '1.5'"},
                    BadCommand{{"--frames", "1000000001", "s"}, "from 1 to 1000000000"},
                    BadCommand{{"--frames", "99999999999999999999999", "s"}, "from 1 to"},
                    BadCommand{{"s", "--frames"}, "--frames needs a value"}),
    nameOf);

// An option takes the next argument as its value, so in "--save-state" "s" the s is used up and
// the script is missing. Repeats are caught across both forms, and only one of state and script
// can come from standard input. In the last case the control characters must appear in the message
// as written-out escapes, not as raw bytes.
INSTANTIATE_TEST_SUITE_P(
    Commands, ReplayOptionsBad,
    testing::Values(BadCommand{{}, "missing SCRIPT"},
                    BadCommand{{"--trace", "t.txt"}, "missing SCRIPT"},
                    BadCommand{{"a", "b"}, "more than one SCRIPT: 'a' and 'b'"},
                    BadCommand{{"--foo", "s"}, "unknown option '--foo'"},
                    BadCommand{{"-x", "s"}, "unknown option '-x'"},
                    BadCommand{{"--help=yes"}, "--help takes no value"},
                    BadCommand{{"--trace=", "s"}, "--trace needs a value"},
                    BadCommand{{"--frames", "1", "--frames=2", "s"}, "--frames given twice"},
                    BadCommand{{"--png-frames", "1", "s"}, "needs --png"},
                    BadCommand{{"--png", "d", "--png-frames", "0", "s"}, "--png-frames: "},
                    BadCommand{{"--version=1"}, "--version takes no value"},
                    BadCommand{{"--trace", "--png", "d", "s"},
                               "--trace needs a value, not the option '--png'"},
                    BadCommand{{"--wav", "-x", "s"}, "--wav needs a value, not the option '-x'"},
                    BadCommand{{"--png", "-", "s"}, "--png needs a folder"},
                    BadCommand{{"--load-state", "l", "--start", "01:00:00", "s"},
                               "--start cannot be given with --load-state"},
                    BadCommand{{"--load-state", "-", "-"}, "cannot both read standard input"},
                    BadCommand{{"--save-state", "s"}, "missing SCRIPT"},
                    BadCommand{{"--", "a", "b"}, "more than one SCRIPT: 'a' and 'b'"},
                    BadCommand{{""}, "an empty argument where SCRIPT was expected"},
                    BadCommand{{"--\x1b]0;x\x07", "s"}, "unknown option '--\\x1b]0;x\\x07'"}),
    nameOf);

// Both ends of a range belong to it: 40 and 60 are in, 39 and 61 are out.
TEST(FrameList, ContainsItsFramesAndRangesOnly) {
    const FrameList list = FrameList::parse("1,5,40-60");
    for (const long long frame : {1, 5, 40, 41, 59, 60}) {
        EXPECT_TRUE(list.contains(frame)) << frame;
    }
    for (const long long frame : {0, 2, 4, 6, 39, 61, 1'000'000}) {
        EXPECT_FALSE(list.contains(frame)) << frame;
    }
}

// Overlaps make the lookup harder: 25 lies in 20-30 though the nearer start is that of 22-23, and
// 65 lies in 55-70 though 61 starts later. Trying only the last item that starts at or before the
// frame would miss both. 10-10 is a valid range of one frame.
TEST(FrameList, ItemsInAnyOrderAndOverlapping) {
    const FrameList list = FrameList::parse("50-60,3,55-70,1,10-10,61,20-30,22-23");
    for (const long long frame : {1, 3, 10, 20, 25, 30, 50, 60, 61, 65, 70}) {
        EXPECT_TRUE(list.contains(frame)) << frame;
    }
    for (const long long frame : {2, 4, 9, 11, 19, 31, 49, 71}) {
        EXPECT_FALSE(list.contains(frame)) << frame;
    }
}

// An item is split at its first dash, which explains the quoted parts: "-5" has an empty first
// number, and "1-2-3" leaves 2-3 as the second. Spaces are not trimmed, and a range must not run
// downwards.
TEST(FrameList, RefusesMalformedLists) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"", "empty item"},
        {"1,,5", "empty item"},
        {"1,", "empty item"},
        {",1", "empty item"},
        {"0", "'0' is not a frame number"},
        {"0-5", "'0' is not a frame number"},
        {"-5", "'' is not a frame number"},
        {"5-", "'' is not a frame number"},
        {"1-2-3", "'2-3' is not a frame number"},
        {"1 ,5", "'1 ' is not a frame number"},
        {"x", "'x' is not a frame number"},
        {"1000000001", "'1000000001' is not a frame number"},
        {"60-40", "range 60-40 runs backwards"},
    };
    for (const auto& [text, fragment] : cases) {
        try {
            FrameList::parse(text);
            // Unlike FAIL(), this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace zemrak
