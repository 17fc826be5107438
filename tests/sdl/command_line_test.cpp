/*
 * Checks how a list of command-line words becomes one CommandLine value: the action to take, the
 * options for playing, and a problem text for words that are refused. Each test sends its words
 * through parse to parseCommandLine and looks only at the value returned, so the tests share no
 * state and can run in any order. The words start after the program's name: an empty list means
 * plain play.
 */
#include "hosts/sdl/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zemrak {
namespace {

CommandLine parse(std::vector<std::string_view> arguments) {
    return parseCommandLine(arguments);
}

TEST(SdlCommandLine, NoArgumentsPlayWithTheDefaults) {
    const CommandLine line = parse({});
    EXPECT_EQ(line.action, CommandLine::Action::play);
    // A scale that is given has to be from 1 to 16, so 0 can only mean that none was asked for.
    EXPECT_EQ(line.options.windowScale, 0);
    EXPECT_FALSE(line.options.fullscreen);
    EXPECT_FALSE(line.options.squarePixels);
    EXPECT_FALSE(line.options.mute);
    EXPECT_TRUE(line.options.pauseOnFocusLoss);
}

TEST(SdlCommandLine, ReadsEveryOption) {
    const CommandLine line = parse(
        {"--fullscreen", "--scale", "3", "--square-pixels", "--mute", "--no-pause-on-focus-loss"});
    EXPECT_EQ(line.action, CommandLine::Action::play);
    EXPECT_EQ(line.options.windowScale, 3);
    EXPECT_TRUE(line.options.fullscreen);
    EXPECT_TRUE(line.options.squarePixels);
    EXPECT_TRUE(line.options.mute);
    EXPECT_FALSE(line.options.pauseOnFocusLoss);
    // A value may be the next word or follow an equals sign. 16 is the largest scale taken; 17 is
    // among the misuses below.
    EXPECT_EQ(parse({"--scale=16"}).options.windowScale, 16);
}

TEST(SdlCommandLine, ReadsTheFilesOfASession) {
    const CommandLine line = parse({"--record", "run.keys", "--trace=-"});
    EXPECT_EQ(line.action, CommandLine::Action::play);
    EXPECT_EQ(line.options.recordPath, "run.keys");
    EXPECT_EQ(line.options.tracePath, "-");
    EXPECT_FALSE(line.options.watchPath);
    EXPECT_EQ(parse({"--watch", "run.keys", "--mute"}).options.watchPath, "run.keys");
}

TEST(SdlCommandLine, HelpAndVersionWinOverWhatFollows) {
    // Reading stops mattering at --help: the unknown word after it is not reported, though alone
    // it is a misuse.
    EXPECT_EQ(parse({"--help", "--bogus"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--mute", "--version"}).action, CommandLine::Action::version);
}

TEST(SdlCommandLine, RefusesWhatItDoesNotKnow) {
    // Each inner list is one command line, wrong in one way: an unknown word, a missing or empty
    // value, a scale outside 1 to 16 or with a letter after it, a value for a plain switch, an
    // option given twice, or --watch together with --record or --trace.
    const std::vector<std::vector<std::string_view>> misuses = {
        {"--bogus"},
        {"-h"},
        {"extra"},
        {"--scale"},
        {"--scale", "0"},
        {"--scale=17"},
        {"--scale", "2x"},
        {"--scale="},
        {"--mute=yes"},
        {"--no-pause-on-focus-loss=1"},
        {"--record"},
        {"--trace="},
        {"--watch", ""},
        {"--record", "a", "--record", "b"},
        {"--watch", "run.keys", "--record", "again.keys"},
        {"--trace", "-", "--watch", "run.keys"},
    };
    for (const auto& arguments : misuses) {
        const CommandLine line = parse(arguments);
        EXPECT_EQ(line.action, CommandLine::Action::misuse) << arguments.front();
        EXPECT_FALSE(line.problem.empty()) << arguments.front();
    }
}

// What the user typed is shown escaped, so that its bytes cannot steer the terminal.
TEST(SdlCommandLine, ShowsTheWordsItRefusesEscaped) {
    // The input holds the real control byte, the expected text a backslash, an x and two digits.
    // In C++ a \x escape takes all the hex digits that follow it, so the characters after these,
    // '[', '=' or the closing quote, are what end them.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases{
        {{"\x1b[2J"}, "unexpected argument '\\x1b[2J'"},
        {{"--\x1b[2J"}, "unrecognized option '--\\x1b[2J'"},
        {{"--\x07=1"}, "option '--\\x07' doesn't allow an argument"},
        {{"--scale", "2\x1b"}, "invalid scale '2\\x1b' (a whole number from 1 to 16)"},
    };
    for (const auto& [arguments, problem] : cases) {
        EXPECT_EQ(parse(arguments).problem, problem);
    }
}

}  // namespace
}  // namespace zemrak
