#include "hosts/sdl/command_line.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zemrak {
namespace {

CommandLine parse(std::vector<std::string_view> arguments) {
    return parseCommandLine(arguments);
}

TEST(SdlCommandLine, NoArgumentsPlayWithTheDefaults) {
    const CommandLine line = parse({});
    EXPECT_EQ(line.action, CommandLine::Action::play);
    EXPECT_EQ(line.options.windowScale, 0);
    EXPECT_FALSE(line.options.fullscreen);
    EXPECT_FALSE(line.options.squarePixels);
    EXPECT_FALSE(line.options.mute);
}

TEST(SdlCommandLine, ReadsEveryOption) {
    const CommandLine line = parse({"--fullscreen", "--scale", "3", "--square-pixels", "--mute"});
    EXPECT_EQ(line.action, CommandLine::Action::play);
    EXPECT_EQ(line.options.windowScale, 3);
    EXPECT_TRUE(line.options.fullscreen);
    EXPECT_TRUE(line.options.squarePixels);
    EXPECT_TRUE(line.options.mute);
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
    EXPECT_EQ(parse({"--help", "--bogus"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--mute", "--version"}).action, CommandLine::Action::version);
}

TEST(SdlCommandLine, RefusesWhatItDoesNotKnow) {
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

}  // namespace
}  // namespace zemrak
