#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zemrak {

inline constexpr int largestWindowScale = 16;

struct GameOptions {
    int windowScale = 0;  // 0: the largest that fits the desktop comfortably
    bool fullscreen = false;
    bool squarePixels = false;
    bool mute = false;
    bool pauseOnFocusLoss = true;
    std::optional<std::string> recordPath{};  // "-" for standard output, as for the trace
    std::optional<std::string> tracePath{};
    std::optional<std::string> watchPath{};
};

struct CommandLine {
    enum class Action { play, help, version, misuse };

    Action action = Action::play;
    GameOptions options;
    std::string problem;  // for misuse: what is wrong, ready to follow "zemrak: "
};

// Reads the arguments after the program name, GNU style: long options only, a value either as
// the next argument or after '='.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

std::string usageText();

}  // namespace zemrak
