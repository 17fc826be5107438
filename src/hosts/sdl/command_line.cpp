/*
 * Turns the arguments into one CommandLine in a single pass from left to right. Each argument is
 * split at its first '='; options that take a value are handled first, then the plain switches.
 * The first thing wrong ends the pass with a misuse, and a request for help or the version ends it
 * at once too. Rules between options are checked after the pass, so the order they are given in
 * doesn't matter. The usage text takes its scale limit from the same constant as the check.
 */
#include "hosts/sdl/command_line.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

std::optional<int> parseScale(std::string_view text) {
    int scale = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, scale);
    // The whole text must be the number: "2x" stops before the end, while "", "+2" and a number
    // too large for an int give an error. "0" and "17" parse but are out of range.
    if (error != std::errc{} || stop != end || scale < 1 || scale > largestWindowScale) {
        return std::nullopt;
    }
    return scale;
}

// Starts from a fresh CommandLine, so the options read before the problem are dropped.
CommandLine misuse(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::misuse;
    line.problem = std::move(problem);
    return line;
}

// The options that take a file, and where their value goes.
std::optional<std::string>* fileOption(GameOptions& options, std::string_view name) {
    // The result points into the caller's options, so it is good only as long as they are; null
    // means that the name takes no file.
    if (name == "--record") {
        return &options.recordPath;
    }
    if (name == "--trace") {
        return &options.tracePath;
    }
    if (name == "--watch") {
        return &options.watchPath;
    }
    return nullptr;
}

// What is wrong with a set of options that are each right, if anything.
std::optional<std::string> conflict(const GameOptions& options) {
    // Looks only at which options were given, so it has to wait until all of them are read.
    if (options.watchPath && (options.recordPath || options.tracePath)) {
        return "option '--watch' plays a recording back; it records and traces nothing";
    }
    return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::size_t equals = argument.find('=');
        // Without an '=' the position is npos and the name is the whole argument. Only the first
        // '=' counts: "--trace=a=b" gives the name "--trace" and the value "a=b".
        const std::string_view name = argument.substr(0, equals);
        const bool hasValue = equals != std::string_view::npos;
        std::optional<std::string>* file = fileOption(line.options, name);

        if (name == "--scale" || file != nullptr) {
            std::string_view value;
            if (hasValue) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as it stands, even one that looks like an option:
                // "--record --mute" records to a file named "--mute". Moving i on keeps the loop
                // from reading the value again as an argument.
                value = arguments[++i];
            } else {
                // The name is one of the four known ones here, so it goes into the message
                // unescaped.
                return misuse("option '" + std::string(name) + "' requires an argument");
            }
            if (file != nullptr) {
                if (value.empty()) {
                    return misuse("option '" + std::string(name) + "' needs a file name");
                }
                if (file->has_value()) {
                    return misuse("option '" + std::string(name) + "' given twice");
                }
                *file = std::string(value);
                continue;
            }
            const std::optional<int> scale = parseScale(value);
            if (!scale) {
                return misuse("invalid scale '" + escapedExcerpt(value) +
                              "' (a whole number from 1 to " + std::to_string(largestWindowScale) +
                              ")");
            }
            // Unlike a file option, the scale may be repeated, and the last one wins.
            line.options.windowScale = *scale;
            continue;
        }
        // Options with a value have left the loop body by now, so this catches "--mute=1", and an
        // unknown "--other=1" with the same message.
        if (hasValue && argument.starts_with("--")) {
            return misuse("option '" + escapedExcerpt(name) + "' doesn't allow an argument");
        }
        if (argument == "--fullscreen") {
            line.options.fullscreen = true;
        } else if (argument == "--square-pixels") {
            line.options.squarePixels = true;
        } else if (argument == "--mute") {
            line.options.mute = true;
        } else if (argument == "--no-pause-on-focus-loss") {
            line.options.pauseOnFocusLoss = false;
        } else if (argument == "--help") {
            // Returns at once: what follows is not read and conflicts are not looked for, but a
            // problem in an earlier argument has already won.
            line.action = CommandLine::Action::help;
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::version;
            // Has to come after the known options, which start the same way. A lone "-" ends here
            // too.
            return line;
        } else if (argument.starts_with("-")) {
            return misuse("unrecognized option '" + escapedExcerpt(argument) + "'");
        } else {
            return misuse("unexpected argument '" + escapedExcerpt(argument, nameExcerptBytes) +
                          "'");
        }
    }
    if (const std::optional<std::string> problem = conflict(line.options)) {
        return misuse(*problem);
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
           "  --no-pause-on-focus-loss\n"
           "                    play on when the window loses the focus\n"
           "  --record FILE     write the session to FILE as a recording while it is played;\n"
           "                    a FILE that cannot be made stops the game before it opens\n"
           "  --trace FILE      write the trace of every frame to FILE (- for standard output)\n"
           "  --watch FILE      play the recording FILE back\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Keys: arrows steer, Enter or Space starts, Esc ends the game.\n"
           "P or Pause pauses (so does the window losing the focus), F1 shows the keys.\n"
           "Alt+Enter or F11 toggles full screen, F12 saves a screenshot in the current folder.\n"
           "While watching: Space pauses, . shows the next frame while paused, Left and Right\n"
           "go 10 seconds back or on, a click on the progress line goes there, Home goes to\n"
           "the start, + and - change the speed, Esc ends.\n"
           "\n"
           "Every session is also kept as $XDG_STATE_HOME/zemrak/last-session.keys\n"
           "(~/.local/state/zemrak/ without XDG_STATE_HOME), until the next one starts, and\n"
           "beside it as session-YYYYMMDD-HHMMSS.keys, the last 20 sessions.\n";
}

}  // namespace zemrak
