/*
 * Turns the command line into a ReplayOptions, or throws a UsageError that says what is wrong with
 * it. parseReplayOptions walks the arguments once, looks each option up in optionNames and lets
 * apply convert and store its value. Rules that tie options together are checked after the walk,
 * so the order of the arguments does not matter to them. Frame lists become sorted, disjoint
 * ranges, which is what lets FrameList::contains search them by halves.
 */
#include "hosts/replay/replay_options.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "machine/escaped_text.hpp"
#include "machine/key_script.hpp"

namespace zemrak {
namespace {

enum class Option {
    start,
    frames,
    trace,
    png,
    pngFrames,
    wav,
    saveState,
    loadState,
    help,
    version
};

// An entry's position is also its slot in the given array of parseReplayOptions, which takes its
// size from this table. A new option needs an entry here, a case in apply and a line in
// replayUsage, and one in takesNoValue if it is a plain switch.
constexpr std::array<std::pair<std::string_view, Option>, 10> optionNames{{
    {"--start", Option::start},
    {"--frames", Option::frames},
    {"--trace", Option::trace},
    {"--png", Option::png},
    {"--png-frames", Option::pngFrames},
    {"--wav", Option::wav},
    {"--save-state", Option::saveState},
    {"--load-state", Option::loadState},
    {"--help", Option::help},
    {"--version", Option::version},
}};

// Decides whether parseReplayOptions may take the next argument as a value. An option that belongs
// here but is left out would swallow SCRIPT.
bool takesNoValue(Option option) {
    return option == Option::help || option == Option::version;
}

std::string quoted(std::string_view text) {
    return "'" + escapedExcerpt(text) + "'";
}

// Compares with the ASCII digits directly: std::isdigit is undefined for a negative char, which a
// byte above 127 can be.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A frame number 1..maxFrameNumber in decimal digits; none for anything else.
std::optional<long long> frameNumber(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char digit : text) {
        // The value sticks at maxFrameNumber + 1 once it gets that far, so a string of digits of
        // any length cannot overflow and still fails the range check below. Leading zeros do no
        // harm: 007 gives 7.
        value = std::min(value * 10 + (digit - '0'), maxFrameNumber + 1);
    }
    if (value < 1 || value > maxFrameNumber) {
        return std::nullopt;
    }
    return value;
}

// Converts one end of a range or a single number; text is the whole list and serves only the
// message.
long long listedFrame(std::string_view item, std::string_view text) {
    const std::optional<long long> frame = frameNumber(item);
    if (!frame) {
        throw UsageError("frame list " + quoted(text) + ": " + quoted(item) +
                         " is not a frame number 1.." + std::to_string(maxFrameNumber));
    }
    return *frame;
}

// Gives the time of day in hundredths of a second, from 0 for 00:00:00 to 8639999 for 23:59:59.99.
long long parseStartTime(std::string_view text) {
    // Builds the exception and leaves the throw to the caller, so that each place of failure
    // visibly ends there.
    const auto fail = [text](std::string_view why) {
        return UsageError("--start " + quoted(text) + ": " + std::string(why));
    };
    const bool withHundredths = text.size() == 11;
    // The length is tested first and the || stops there on a mismatch, so the indexes here and in
    // twoDigits stay within the text. Only lengths 8 and 11 get through, the longer one only with
    // a dot at position 8.
    if (!(text.size() == 8 || (withHundredths && text[8] == '.')) || text[2] != ':' ||
        text[5] != ':') {
        throw fail("expected HH:MM:SS or HH:MM:SS.hh, two digits each");
    }
    const auto twoDigits = [&](std::size_t at) {
        if (!isDigit(text[at]) || !isDigit(text[at + 1])) {
            throw fail("expected HH:MM:SS or HH:MM:SS.hh, two digits each");
        }
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    const int hours = twoDigits(0);
    const int minutes = twoDigits(3);
    const int seconds = twoDigits(6);
    const int hundredths = withHundredths ? twoDigits(9) : 0;
    if (hours > 23) {
        throw fail("hours run from 00 to 23");
    }
    if (minutes > 59) {
        throw fail("minutes run from 00 to 59");
    }
    if (seconds > 59) {
        throw fail("seconds run from 00 to 59");
    }
    // For 12:34:56.78 this is 754 minutes, then 45296 seconds, then 4529678 hundredths.
    return ((hours * 60LL + minutes) * 60 + seconds) * 100 + hundredths;
}

long long parseFrameCount(std::string_view text) {
    const std::optional<long long> frames = frameNumber(text);
    if (!frames) {
        throw UsageError("--frames " + quoted(text) + ": expected a whole number from 1 to " +
                         std::to_string(maxFrameNumber));
    }
    return *frames;
}

// Expects the checks of parseReplayOptions to be done: each option comes at most once, and value
// is empty only for the options of takesNoValue. Throws UsageError for a value that does not
// convert.
void apply(ReplayOptions& options, Option option, std::string_view value) {
    switch (option) {
        case Option::start:
            options.startHundredths = parseStartTime(value);
            options.startGiven = true;
            break;
        case Option::frames:
            options.frames = parseFrameCount(value);
            break;
        case Option::trace:
            options.tracePath = std::string(value);
            break;
        case Option::png:
            if (value == "-") {
                throw UsageError("--png needs a folder: pictures do not go to standard output");
            }
            options.pngDir = std::string(value);
            break;
        case Option::pngFrames:
            try {
                options.pngFrames = FrameList::parse(value);
            } catch (const UsageError& error) {
                // FrameList::parse does not know which option its text came from, so the name is
                // put in front here, as in --png-frames: frame list '5-2': range 5-2 runs
                // backwards.
                throw UsageError("--png-frames: " + std::string(error.what()));
            }
            break;
        case Option::wav:
            options.wavPath = std::string(value);
            break;
        case Option::saveState:
            options.saveStatePath = std::string(value);
            break;
        case Option::loadState:
            options.loadStatePath = std::string(value);
            break;
        case Option::help:
            options.help = true;
            break;
        case Option::version:
            options.version = true;
            break;
    }
}

}  // namespace

// Works in three steps: cut the text at the commas, sort the ranges by their first frame, then
// join those that overlap or touch. A single number n becomes the range n to n.
FrameList FrameList::parse(std::string_view text) {
    FrameList list;
    std::size_t itemStart = 0;
    while (true) {
        // Without another comma find gives npos, which the minimum turns into the end of the text;
        // that marks the last item. After a trailing comma, as in 1, the next item starts at the
        // end of the text and is refused as empty.
        const std::size_t comma = std::min(text.find(',', itemStart), text.size());
        const std::string_view item = text.substr(itemStart, comma - itemStart);
        if (item.empty()) {
            throw UsageError("frame list " + quoted(text) + " has an empty item");
        }
        // Cuts at the first dash only. In 1-2-3 the upper end is then 2-3, which is no number, and
        // in -5 the lower end is empty, so listedFrame refuses both.
        const std::size_t dash = item.find('-');
        const long long lo = listedFrame(item.substr(0, dash), text);
        const long long hi =
            dash == std::string_view::npos ? lo : listedFrame(item.substr(dash + 1), text);
        if (lo > hi) {
            throw UsageError("frame list " + quoted(text) + ": range " + escapedExcerpt(item) +
                             " runs backwards");
        }
        list.ranges_.emplace_back(lo, hi);
        if (comma == text.size()) {
            break;
        }
        itemStart = comma + 1;
    }
    std::sort(list.ranges_.begin(), list.ranges_.end());
    std::vector<std::pair<long long, long long>> merged;
    for (const auto& range : list.ranges_) {
        // The + 1 joins neighbours too: 40-60,5,50-70,6 sorts to 5, 6, 40-60, 50-70 and ends as
        // 5-6 and 40-70.
        if (!merged.empty() && range.first <= merged.back().second + 1) {
            // The maximum matters when a range lies inside the one before: after 1-10, the range
            // 2-3 must not pull the end back to 3.
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    list.ranges_ = std::move(merged);
    return list;
}

// Finds the first range that starts after the frame; only the range before it can hold the frame,
// because the ranges are sorted and disjoint. With 5-6 and 40-70, frame 50 is tested against 40-70
// and found, frame 20 against 5-6 and not found, and frame 3 has no range before it.
bool FrameList::contains(long long frame) const {
    const auto after =
        std::upper_bound(ranges_.begin(), ranges_.end(), frame,
                         [](long long wanted, const auto& range) { return wanted < range.first; });
    return after != ranges_.begin() && frame <= std::prev(after)->second;
}

// The result owns copies of the paths, so it does not depend on the argument views once this
// returns.
ReplayOptions parseReplayOptions(std::span<const std::string_view> args) {
    ReplayOptions options;
    std::array<bool, optionNames.size()> given{};
    std::optional<std::string_view> script;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string_view arg = args[index];
        if (arg == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // A lone dash is SCRIPT, meaning standard input, and after -- even an argument such as
        // --trace is taken for SCRIPT.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            if (arg.empty()) {
                throw UsageError("an empty argument where SCRIPT was expected");
            }
            if (script) {
                throw UsageError("more than one SCRIPT: " + quoted(*script) + " and " +
                                 quoted(arg));
            }
            script = arg;
            continue;
        }
        // Splits at the first equals sign, so --trace=a=b names the file a=b. Without one, equals
        // is npos and the name is the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto known = std::find_if(optionNames.begin(), optionNames.end(),
                                        [name](const auto& entry) { return entry.first == name; });
        if (known == optionNames.end()) {
            throw UsageError("unknown option " + quoted(name));
        }
        const auto slot = static_cast<std::size_t>(known - optionNames.begin());
        if (given[slot]) {
            throw UsageError(std::string(name) + " given twice");
        }
        given[slot] = true;
        const Option option = known->second;
        if (takesNoValue(option)) {
            if (equals != std::string_view::npos) {
                throw UsageError(std::string(name) + " takes no value");
            }
            apply(options, option, {});
            continue;
        }
        // Stays empty when the option is the last argument; that case, --trace= and an empty next
        // argument all end in the same refusal below.
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (index + 1 < args.size()) {
            // An option is not taken for a value: --trace --png d is a trace without its file.
            const std::string_view next = args[index + 1];
            if (next.starts_with('-') && next != "-") {
                throw UsageError(std::string(name) + " needs a value, not the option " +
                                 quoted(next) + " (write " + std::string(name) +
                                 "=VALUE for a value starting with '-')");
            }
            value = next;
            // Steps over the value, which the loop would otherwise read as SCRIPT or as another
            // option.
            ++index;
        }
        if (value.empty()) {
            throw UsageError(std::string(name) + " needs a value");
        }
        apply(options, option, value);
    }
    // Help and version need no SCRIPT and skip the checks below, leaving scriptPath empty. They do
    // not hide a mistake in the arguments themselves, since the loop has gone through them all by
    // now.
    if (options.help || options.version) {
        return options;
    }
    if (!script) {
        throw UsageError("missing SCRIPT: a key script file, or - for standard input");
    }
    if (options.pngFrames && !options.pngDir) {
        throw UsageError("--png-frames needs --png DIR to write into");
    }
    if (options.loadStatePath && options.startGiven) {
        throw UsageError(
            "--start cannot be given with --load-state: the run goes on at the "
            "save state's time");
    }
    // Comparing an empty optional with "-" gives false, so this needs no test for whether
    // --load-state was given.
    if (options.loadStatePath == "-" && *script == "-") {
        throw UsageError("--load-state - and SCRIPT - cannot both read standard input");
    }
    options.scriptPath = std::string(*script);
    return options;
}

// With a last frame line at 5000, a recording runs to 5000 and a key script to 100000; with one at
// 250000, both run to 250000.
long long defaultLastFrame(long long scriptLastFrame, bool recording) {
    constexpr long long keyScriptFrames = 100000;
    return recording ? scriptLastFrame : std::max(keyScriptFrames, scriptLastFrame);
}

// The defaults are written out here by hand: 12:00:00 has to agree with startHundredths in
// ReplayOptions, and 100000 with defaultLastFrame.
std::string_view replayUsage() {
    return "Usage: zemrak-replay [options] [--] SCRIPT\n"
           "Plays ZEMRAK without a window, typing the keystrokes of the key script SCRIPT\n"
           "(- reads it from standard input).\n"
           "\n"
           "  --start HH:MM:SS[.hh]  time of day the PC clock starts at (default 12:00:00)\n"
           "  --frames N             the last frame to run (default: a recording's last\n"
           "                         frame line; for a key script 100000, or its last\n"
           "                         frame line if later)\n"
           "  --trace FILE           write the trace to FILE (- for standard output)\n"
           "  --png DIR              write a screenshot of every frame into DIR\n"
           "  --png-frames LIST      only of these frames, such as 1,5,40-60\n"
           "  --wav FILE             write the speaker's sound to FILE (- for standard output)\n"
           "  --save-state FILE      write the state after the run's last frame to FILE\n"
           "  --load-state FILE      go on from the save state in FILE instead of starting:\n"
           "                         the script's lines up to its frame are skipped\n"
           "  --help                 show this text\n"
           "  --version              show the version\n"
           "\n"
           "A script line is a frame number and the keys typed at that frame, such as\n"
           "  120  right right up   # a comment\n"
           "Keys: right left up down enter space esc, 'c' for a printable character,\n"
           "char:N and ext:N for character N or extended key N (1..255).\n"
           "A recording (zemrak --record) also has at:U, the time a frame starts at (0 at:U\n"
           "starts the run), and rng:S, the generator's state after a frame.\n"
           "\n"
           "Exit status: 0 after a normal run, 1 when the display refused a placement,\n"
           "2 for a bad command line or script, 3 when an output cannot be written,\n"
           "4 when a recording no longer replays.\n";
}

}  // namespace zemrak
