#include "hosts/sdl/command_line.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace zemrak {

namespace {

std::optional<int> parseScale(std::string_view text) {
    int scale = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, scale);
    if (error != std::errc{} || stop != end || scale < 1 || scale > largestWindowScale) {
        return std::nullopt;
    }
    return scale;
}

CommandLine misuse(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::misuse;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const bool hasValue = equals != std::string_view::npos;

        if (name == "--scale") {
            std::string_view value;
            if (hasValue) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                return misuse("option '--scale' requires an argument");
            }
            const std::optional<int> scale = parseScale(value);
            if (!scale) {
                return misuse("invalid scale '" + std::string(value) +
                              "' (a whole number from 1 to " + std::to_string(largestWindowScale) +
                              ")");
            }
            line.options.windowScale = *scale;
            continue;
        }
        if (hasValue && argument.starts_with("--")) {
            return misuse("option '" + std::string(name) + "' doesn't allow an argument");
        }
        if (argument == "--fullscreen") {
            line.options.fullscreen = true;
        } else if (argument == "--square-pixels") {
            line.options.squarePixels = true;
        } else if (argument == "--mute") {
            line.options.mute = true;
        } else if (argument == "--help") {
            line.action = CommandLine::Action::help;
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        } else if (argument.starts_with("-")) {
            return misuse("unrecognized option '" + std::string(argument) + "'");
        } else {
            return misuse("unexpected argument '" + std::string(argument) + "'");
        }
    }
    return line;
}

std::string usageText() {
    return "Usage: zemrak [OPTION]...\n"
           "Steer a small ship to the finish zone at the right, gathering energy and avoiding\n"
           "the hazards on the way.\n"
           "\n"
           "  --scale N         a window N times the picture's size, N from 1 to " +
           std::to_string(largestWindowScale) +
           "\n"
           "                    (default: the largest that fits the desktop)\n"
           "  --fullscreen      start on the whole screen\n"
           "  --square-pixels   show the pixels square instead of 1.2 times taller than wide\n"
           "  --mute            no sound\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Keys: arrows steer, Enter or Space starts, Esc ends the game.\n"
           "Alt+Enter or F11 toggles full screen, F12 saves a screenshot in the current folder.\n";
}

}  // namespace zemrak
