#include "machine/key_script.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "machine/escaped_text.hpp"
#include "machine/key_words.hpp"

namespace zemrak {
namespace {

// A line is wrong; the line number is added where the lines are counted.
struct BadLine {
    std::string reason;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isPrintable(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126;
}
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

std::string quoted(std::string_view word) {
    return "'" + escapedExcerpt(word) + "'";
}

// Reads decimal digits, saturating at `ceiling` so that no digit string can overflow.
long long decimalValue(std::string_view digits, long long ceiling) {
    long long value = 0;
    for (const char digit : digits) {
        value = std::min(value * 10 + (digit - '0'), ceiling);
    }
    return value;
}

// The end of the quoted character starting at `start`.
std::size_t quotedWordEnd(std::string_view line, std::size_t start) {
    const std::string_view unterminated =
        "unterminated quote: a quoted key is one character between single quotes, like 'a'";
    if (start + 1 >= line.size()) {
        throw BadLine{std::string(unterminated)};
    }
    if (!isPrintable(line[start + 1])) {
        throw BadLine{"only printable characters (codes 32..126) can be quoted; use char:N"};
    }
    if (start + 2 >= line.size() || line[start + 2] != '\'') {
        throw BadLine{std::string(unterminated)};
    }
    const std::size_t end = start + 3;
    if (end < line.size() && !isBlank(line[end]) && line[end] != '#') {
        throw BadLine{"quoted key " + std::string(line.substr(start, 3)) +
                      " must be followed by whitespace or a comment"};
    }
    return end;
}

// The words of a line before its comment. A quoted character is a word of its own, which is
// how ' ' and '#' can be typed; any other '#' ends the words.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        while (start < line.size() && isBlank(line[start])) {
            ++start;
        }
        if (start == line.size() || line[start] == '#') {
            return words;
        }
        std::size_t end = start;
        if (line[start] == '\'') {
            end = quotedWordEnd(line, start);
        } else {
            while (end < line.size() && !isBlank(line[end]) && line[end] != '#') {
                ++end;
            }
        }
        words.push_back(line.substr(start, end - start));
        start = end;
    }
}

long long parseFrame(std::string_view word) {
    if (!allDigits(word)) {
        throw BadLine{"a frame line starts with a frame number, not " + quoted(word)};
    }
    const long long frame = decimalValue(word, maxFrameNumber + 1);
    if (frame > maxFrameNumber) {
        throw BadLine{"frame " + escapedExcerpt(word) + " is above the highest frame, " +
                      std::to_string(maxFrameNumber)};
    }
    return frame;
}

// The code N of char:N or ext:N; `word` starts with the prefix.
std::uint8_t parseCode(std::string_view word, std::size_t prefixLength) {
    const std::string_view digits = word.substr(prefixLength);
    if (!allDigits(digits)) {
        throw BadLine{quoted(word) + " needs a decimal code 1..255 after the colon"};
    }
    if (digits.size() > 1 && digits.front() == '0') {
        throw BadLine{quoted(word) + ": codes are decimal and written without leading zeros"};
    }
    const long long code = decimalValue(digits, 256);
    if (code < 1 || code > 255) {
        throw BadLine{escapedExcerpt(word) + " is outside 1..255"};
    }
    return static_cast<std::uint8_t>(code);
}

Keystroke parseKey(std::string_view word) {
    if (word.front() == '\'') {
        return Keystroke::character(static_cast<std::uint8_t>(word[1]));
    }
    for (const auto& [name, keystroke] : namedKeyWords) {
        if (word == name) {
            return keystroke;
        }
    }
    constexpr std::string_view charPrefix = "char:";
    constexpr std::string_view extPrefix = "ext:";
    if (word.starts_with(charPrefix)) {
        return Keystroke::character(parseCode(word, charPrefix.size()));
    }
    if (word.starts_with(extPrefix)) {
        return Keystroke::extended(parseCode(word, extPrefix.size()));
    }
    std::string reason = "unknown key word " + quoted(word);
    if (std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        reason += " (key words are lower case)";
    }
    throw BadLine{reason};
}

constexpr std::string_view timeMarkPrefix = "at:";
constexpr std::string_view generatorCheckPrefix = "rng:";
// Far beyond any time of a run, far below any overflow.
constexpr long long maxTimeUnits = 1'000'000'000'000'000;
constexpr long long maxGeneratorState = 0xFFFFFF;

long long recordingValue(std::string_view word, std::size_t prefixLength, long long highest) {
    const std::string_view digits = word.substr(prefixLength);
    if (!allDigits(digits)) {
        throw BadLine{quoted(word) + " needs a decimal number after the colon"};
    }
    const long long value = decimalValue(digits, highest + 1);
    if (value > highest) {
        throw BadLine{quoted(word) + " is above " + std::to_string(highest)};
    }
    return value;
}

// The items of one frame line, added to the script.
void parseItems(KeyScript& script, long long frame, const std::vector<std::string_view>& words,
                std::int64_t lineNumber) {
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string_view word = words[index];
        if (word.starts_with(timeMarkPrefix)) {
            const TimeMark mark{frame, recordingValue(word, timeMarkPrefix.size(), maxTimeUnits),
                                lineNumber};
            if (frame == 0) {
                if (script.start()) {
                    throw BadLine{"the recording's start, 0 at:U, is given twice"};
                }
                script.setStart(mark);
            } else {
                if (script.timeMarkFor(frame) != nullptr) {
                    throw BadLine{"frame " + std::to_string(frame) + " has at:U twice"};
                }
                script.addTimeMark(mark);
            }
            continue;
        }
        if (frame == 0) {
            throw BadLine{
                "frame numbers start at 1; frame 0 holds only the start of a "
                "recording, 0 at:U"};
        }
        if (word.starts_with(generatorCheckPrefix)) {
            if (script.generatorCheckFor(frame) != nullptr) {
                throw BadLine{"frame " + std::to_string(frame) + " has rng:S twice"};
            }
            script.addGeneratorCheck({frame,
                                      static_cast<std::uint32_t>(recordingValue(
                                          word, generatorCheckPrefix.size(), maxGeneratorState)),
                                      lineNumber});
            continue;
        }
        script.append(frame, parseKey(word));
    }
}

template <typename Mark>
const Mark* markFor(const std::vector<Mark>& marks, long long frame) {
    const auto found =
        std::lower_bound(marks.begin(), marks.end(), frame,
                         [](const Mark& mark, long long wanted) { return mark.frame < wanted; });
    return found != marks.end() && found->frame == frame ? &*found : nullptr;
}

}  // namespace

const TimeMark* KeyScript::timeMarkFor(long long frame) const {
    return markFor(timeMarks_, frame);
}

const GeneratorCheck* KeyScript::generatorCheckFor(long long frame) const {
    return markFor(generatorChecks_, frame);
}

long long KeyScript::lastFrame() const {
    long long last = 0;
    if (!frames_.empty()) {
        last = frames_.back().frame;
    }
    if (!timeMarks_.empty()) {
        last = std::max(last, timeMarks_.back().frame);
    }
    if (!generatorChecks_.empty()) {
        last = std::max(last, generatorChecks_.back().frame);
    }
    return last;
}

void KeyScript::append(long long frame, Keystroke keystroke) {
    const long long lastFrame = frames_.empty() ? 1 : frames_.back().frame;
    if (frame < lastFrame || frame > maxFrameNumber) {
        throw std::invalid_argument("keystroke for frame " + std::to_string(frame) +
                                    ": frames run from 1 to " + std::to_string(maxFrameNumber) +
                                    " and never go back");
    }
    if (frames_.empty() || frames_.back().frame != frame) {
        frames_.push_back({frame, keystrokes_.size(), 0});
    }
    keystrokes_.push_back(keystroke);
    ++frames_.back().count;
}

std::span<const Keystroke> KeyScript::keysOf(const FrameKeys& keys) const {
    return std::span(keystrokes_).subspan(keys.first, keys.count);
}

std::span<const Keystroke> KeyScript::keysFor(long long frame) const {
    const auto found = std::lower_bound(
        frames_.begin(), frames_.end(), frame,
        [](const FrameKeys& keys, long long wanted) { return keys.frame < wanted; });
    if (found == frames_.end() || found->frame != frame) {
        return {};
    }
    return keysOf(*found);
}

const TimeMark* KeyScript::Cursor::timeMarkFor(long long frame) {
    const std::vector<TimeMark>& marks = script_->timeMarks_;
    while (nextTimeMark_ < marks.size() && marks[nextTimeMark_].frame < frame) {
        ++nextTimeMark_;
    }
    if (nextTimeMark_ == marks.size() || marks[nextTimeMark_].frame != frame) {
        return nullptr;
    }
    return &marks[nextTimeMark_];
}

std::span<const Keystroke> KeyScript::Cursor::keysFor(long long frame) {
    const std::vector<FrameKeys>& frames = script_->frames_;
    while (next_ < frames.size() && frames[next_].frame < frame) {
        ++next_;
    }
    if (next_ == frames.size() || frames[next_].frame != frame) {
        return {};
    }
    return script_->keysOf(frames[next_]);
}

ScriptError::ScriptError(std::int64_t line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason),
      line_(line),
      reason_(reason) {}

KeyScript parseKeyScript(std::string_view text) {
    KeyScript script;
    long long lastFrame = 0;
    std::int64_t lineNumber = 0;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        const std::size_t newline = std::min(text.find('\n', lineStart), text.size());
        std::string_view line = text.substr(lineStart, newline - lineStart);
        lineStart = newline + 1;
        ++lineNumber;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        try {
            const std::vector<std::string_view> words = splitWords(line);
            if (words.empty()) {
                continue;
            }
            const long long frame = parseFrame(words.front());
            if (frame < lastFrame) {
                throw BadLine{"frame " + std::to_string(frame) + " comes after frame " +
                              std::to_string(lastFrame)};
            }
            if (words.size() == 1) {
                throw BadLine{frame == 0 ? "frame 0 holds the start of a recording, 0 at:U"
                                         : "frame line without keystrokes (or a recording's "
                                           "at:U or rng:S)"};
            }
            parseItems(script, frame, words, lineNumber);
            lastFrame = frame;
        } catch (const BadLine& bad) {
            throw ScriptError(lineNumber, bad.reason);
        }
    }
    return script;
}

}  // namespace zemrak
