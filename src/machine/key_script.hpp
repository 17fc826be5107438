#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_buffer.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// The highest frame number a replay deals in; far beyond any sensible run, and far below any
// overflow in frame arithmetic.
inline constexpr long long maxFrameNumber = 1'000'000'000;

// A recording's mark on one of its frames, and the line that set it: the time the frame
// starts at (at:U), or the generator's state after it (rng:S).
template <typename Value>
struct RecordingMark {
    long long frame;
    Value value;
    std::int64_t line;
};
using TimeMark = RecordingMark<TimeUnits>;
using GeneratorCheck = RecordingMark<std::uint32_t>;

// The keystrokes a replay types, frame by frame, and a recording's marks.
class KeyScript {
    struct FrameKeys {
        long long frame;
        std::size_t first;  // index into keystrokes_
        std::size_t count;
    };

public:
    // Adds a keystroke typed at `frame` after those added before. Throws std::invalid_argument
    // for a frame outside 1..maxFrameNumber or before the last frame added.
    void append(long long frame, Keystroke keystroke);
    // The keystrokes typed at this frame, in typed order; empty for most frames.
    std::span<const Keystroke> keysFor(long long frame) const;

    // A recording's start (0 at:U), and its marks, added in frame order, at most one of each
    // kind per frame.
    void setStart(TimeMark start) { start_ = start; }
    void addTimeMark(TimeMark mark) { timeMarks_.push_back(mark); }
    void addGeneratorCheck(GeneratorCheck check) { generatorChecks_.push_back(check); }
    const std::optional<TimeMark>& start() const { return start_; }
    const TimeMark* timeMarkFor(long long frame) const;
    const GeneratorCheck* generatorCheckFor(long long frame) const;
    // The last frame the script says anything about; 0 for an empty script.
    long long lastFrame() const;

    // Goes through the frames in order, as a run does, finding each frame's keystrokes and
    // time mark in constant time.
    class Cursor {
    public:
        explicit Cursor(const KeyScript& script) : script_(&script) {}
        // The keystrokes typed at `frame`, which is later than the frame asked for before.
        std::span<const Keystroke> keysFor(long long frame);
        // The time mark of `frame`, if it has one; frames are asked for in order, as above.
        const TimeMark* timeMarkFor(long long frame);

    private:
        const KeyScript* script_;
        std::size_t next_ = 0;          // the first entry of frames_ not yet passed
        std::size_t nextTimeMark_ = 0;  // the same in timeMarks_
    };

private:
    std::span<const Keystroke> keysOf(const FrameKeys& keys) const;

    std::vector<FrameKeys> frames_;  // one entry per frame with keystrokes, in frame order
    std::vector<Keystroke> keystrokes_;
    std::optional<TimeMark> start_;
    std::vector<TimeMark> timeMarks_;
    std::vector<GeneratorCheck> generatorChecks_;
};

// A wrong script line. what() reads "line N: reason"; the reason quotes the input only in short,
// escaped excerpts.
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::int64_t line, const std::string& reason);

    std::int64_t line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    std::int64_t line_;
    std::string reason_;
};

// Reads a key script. Each line is blank, a comment starting with '#', or a frame line:
//
//     # frame  keystrokes, in the order they are typed
//     3        enter
//     120      right right up   # a comment
//
// A frame line is a frame number (decimal digits, 1..maxFrameNumber, leading zeros allowed) and
// one or more key words, all separated by spaces or tabs. Frame numbers never go back; lines of
// the same frame add their keystrokes in line order. Key words are lower case:
//   right left up down   the arrow keys (extended keys 77, 75, 72, 80)
//   enter space esc      characters 13, 32, 27
//   'c'                  one printable character, codes 32..126: ' ', '#' and ''' included
//   char:N  ext:N        character N or extended key N, N decimal 1..255 without leading
//                        zeros (char:033 is refused rather than guessed to be octal)
// A recording's frame lines may also hold, once per frame each, at:U (the frame starts at U
// units since the midnight before the run, U decimal) and rng:S (the generator holds S after
// the frame, 0..16777215), and need no keystroke then; frame 0 holds only the start, at:U.
// A '#' outside quotes starts a comment, also right after a word (5 enter#x, 2 'a'#x); a quoted
// character running into anything else is an error. Lines may end in "\r\n".
// Throws ScriptError for the first wrong line.
KeyScript parseKeyScript(std::string_view text);

}  // namespace zemrak
