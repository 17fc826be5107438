#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

// Everything a script says about one frame, from all of its lines.
struct ScriptFrame {
    // 0 only for a recording's start, which then holds nothing but `startAt`.
    long long frame = 0;
    // The first line that names the frame.
    std::int64_t line = 0;
    // The keystrokes typed at the frame, in typed order, as far as the keyboard buffer could
    // take them: even an empty buffer drops every keystroke after these.
    std::array<Keystroke, KeyboardBuffer::capacity> keys{};
    int keyCount = 0;
    // at:U: the time the frame starts at (for frame 0, the run's start).
    std::optional<TimeMark> startAt;
    // rng:S: the generator's state after the frame.
    std::optional<GeneratorCheck> check;

    std::span<const Keystroke> typed() const {
        return std::span(keys).first(static_cast<std::size_t>(keyCount));
    }
};

// Where a script's bytes come from, a piece at a time.
class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    // The next bytes, valid until the next call; empty at the end of the script.
    virtual std::string_view read() = 0;
};

// A script held in memory, as a source.
class TextSource final : public ScriptSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    std::string_view read() override { return std::exchange(text_, {}); }

private:
    std::string_view text_;
};

// A word of a script line as far as reading it needs: its first bytes, its length, and what is
// known of the rest, so that a word of any length takes the same few bytes.
struct ScriptWord {
    static constexpr std::size_t keptBytes = 64;
    // Where the number of at:U, rng:S, ext:N, char:N or a frame number starts.
    static constexpr std::array<std::size_t, 4> numberStarts{0, 3, 4, 5};

    std::array<char, keptBytes> kept{};
    std::size_t size = 0;
    bool anyUpperCase = false;
    // For each of numberStarts: whether all bytes from there on are digits, and their
    // value, saturated far above any value a word may have.
    std::array<bool, numberStarts.size()> allDigits{};
    std::array<std::uint64_t, numberStarts.size()> value{};

    std::string_view text() const { return {kept.data(), std::min(size, keptBytes)}; }
    void clear();
    void add(char c);
};

// Reads a key script a frame at a time, in memory that does not grow with the script: not with
// its length, its lines' length nor its words' length. Each line is blank, a comment starting
// with '#', or a frame line:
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
class ScriptFrameReader {
public:
    explicit ScriptFrameReader(ScriptSource& source) : source_(&source) {}
    ScriptFrameReader(const ScriptFrameReader&) = delete;
    ScriptFrameReader& operator=(const ScriptFrameReader&) = delete;

    // The next frame the script says anything about, valid until the next call; none at the
    // end. Throws ScriptError for the first wrong line: a wrong line is found only once the
    // frames before it have been handed out.
    const ScriptFrame* next();

private:
    enum class Place { betweenWords, inWord, inQuote, afterQuote, inComment };

    void take(char c);
    void endWord();
    void endLine();
    void endInput();
    [[noreturn]] void failLine(const std::string& reason) const;

    ScriptSource* source_;
    std::string_view chunk_;
    bool carriageReturnWaiting_ = false;
    bool inputEnded_ = false;

    // The line being read.
    std::int64_t line_ = 1;
    Place place_ = Place::betweenWords;
    ScriptWord word_;
    int wordsInLine_ = 0;
    long long lineFrame_ = 0;
    // The first fault of the line's words: a broken quote later in the line is reported first.
    std::optional<std::string> lineFault_;

    // The frame being gathered, and the one handed out.
    ScriptFrame gathering_;
    bool gatheringAny_ = false;
    long long lastFrame_ = 0;
    ScriptFrame ready_;
    bool readyWaiting_ = false;
};

// What a script says about a run as a whole.
struct ScriptSummary {
    // A recording's start, 0 at:U.
    std::optional<TimeMark> start;
    // The last frame it names; 0 for a script without frame lines.
    long long lastFrame = 0;
    // It has at:U or rng:S: it is a recording of a session.
    bool recording = false;
};

// Reads the script to its end. Throws ScriptError for the first wrong line.
ScriptSummary summarizeScript(ScriptSource& source);

}  // namespace zemrak
