/*
 * Turns the bytes of a key script into frames, handed out one at a time. The reader's next() pulls
 * chunks from the source and feeds their bytes to take(), a state machine that gathers words.
 * endWord() then reads a word as the line's frame number or as one item, and endLine() settles the
 * line. Parsing helpers throw BadLine, which endWord() keeps as the line's fault until endLine()
 * raises it as a ScriptError with the line number. A frame can span several lines, so it is
 * complete only when another frame number or the end of input follows.
 */
#include "machine/script_frames.hpp"

#include <algorithm>

#include "machine/escaped_text.hpp"
#include "machine/key_words.hpp"

namespace zemrak {
namespace {

// A line is wrong; the line number is added where the lines are counted.
struct BadLine {
    std::string reason;
};

// The length of each prefix (3, 4, 5 and 4) must be one of ScriptWord::numberStarts, because
// numbers are worked out from those positions only.
constexpr std::string_view timeMarkPrefix = "at:";
constexpr std::string_view generatorCheckPrefix = "rng:";
constexpr std::string_view charPrefix = "char:";
constexpr std::string_view extPrefix = "ext:";
// Far beyond any time of a run, far below any overflow.
constexpr long long maxTimeUnits = 1'000'000'000'000'000;
constexpr long long maxGeneratorState = 0xFFFFFF;
constexpr long long maxCode = 255;

// Digits are added up to this, which no value a word may have reaches, so that no digit string
// can overflow; a value is then compared with its own ceiling.
constexpr std::uint64_t saturatedValue = maxTimeUnits + 1;
// A ceiling at or above the saturated value would let a number that is far too large pass as a
// legal one.
static_assert(saturatedValue > maxFrameNumber && saturatedValue > maxGeneratorState);
// Leaves room for one more step, value * 10 + 9, without wrapping around in 64 bits.
static_assert(saturatedValue <= (UINT64_MAX - 9) / 10);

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

std::string quoted(const ScriptWord& word) {
    return "'" + escapedExcerpt(word.text()) + "'";
}

// The digits of the word from `start` on: whether they are all digits (and at least one), and
// their value, no higher than `ceiling`.
struct Number {
    bool allDigits;
    long long value;
};
// `start` must be one of numberStarts, as its index there selects the tables that
// ScriptWord::add() filled. Callers pass one more than their highest legal value as `ceiling`, so
// that an excess still shows: char:300 with ceiling 256 gives 256, which is above 255.
Number numberFrom(const ScriptWord& word, std::size_t start, long long ceiling) {
    const auto* found =
        std::find(ScriptWord::numberStarts.begin(), ScriptWord::numberStarts.end(), start);
    const auto index = static_cast<std::size_t>(found - ScriptWord::numberStarts.begin());
    // The size test refuses a missing number: allDigits starts out true, so a bare "char:" would
    // otherwise count as all digits.
    return {
        word.size > start && word.allDigits[index],
        static_cast<long long>(std::min(word.value[index], static_cast<std::uint64_t>(ceiling)))};
}

bool startsWith(const ScriptWord& word, std::string_view prefix) {
    return word.text().starts_with(prefix);
}
// The size also counts bytes that were not kept, so a long word cannot match by its kept part
// alone.
bool is(const ScriptWord& word, std::string_view name) {
    return word.size == name.size() && word.text() == name;
}

long long parseFrame(const ScriptWord& word) {
    const Number frame = numberFrom(word, 0, maxFrameNumber + 1);
    if (!frame.allDigits) {
        throw BadLine{"a frame line starts with a frame number, not " + quoted(word)};
    }
    if (frame.value > maxFrameNumber) {
        throw BadLine{"frame " + escapedExcerpt(word.text()) + " is above the highest frame, " +
                      std::to_string(maxFrameNumber)};
    }
    return frame.value;
}

// The code N of char:N or ext:N; the word starts with the prefix.
std::uint8_t parseCode(const ScriptWord& word, std::size_t prefixLength) {
    const Number code = numberFrom(word, prefixLength, maxCode + 1);
    if (!code.allDigits) {
        throw BadLine{quoted(word) + " needs a decimal code 1..255 after the colon"};
    }
    // char:033 has 8 bytes, more than the prefix and one digit, and its first digit is 0, so it is
    // refused here. A lone char:0 gets past this and fails the range check instead.
    if (word.size > prefixLength + 1 && word.text()[prefixLength] == '0') {
        throw BadLine{quoted(word) + ": codes are decimal and written without leading zeros"};
    }
    if (code.value < 1 || code.value > maxCode) {
        throw BadLine{escapedExcerpt(word.text()) + " is outside 1..255"};
    }
    return static_cast<std::uint8_t>(code.value);
}

Keystroke parseKey(const ScriptWord& word) {
    // A word starting with a quote comes from the quote states of take(), which end it at exactly
    // three bytes, so byte 1 is the character itself.
    if (word.text().front() == '\'') {
        return Keystroke::character(static_cast<std::uint8_t>(word.text()[1]));
    }
    for (const auto& [name, keystroke] : namedKeyWords) {
        if (is(word, name)) {
            return keystroke;
        }
    }
    if (startsWith(word, charPrefix)) {
        return Keystroke::character(parseCode(word, charPrefix.size()));
    }
    if (startsWith(word, extPrefix)) {
        return Keystroke::extended(parseCode(word, extPrefix.size()));
    }
    std::string reason = "unknown key word " + quoted(word);
    if (word.anyUpperCase) {
        reason += " (key words are lower case)";
    }
    throw BadLine{reason};
}

// Gives a value from 0 to `highest`. Leading zeros are accepted here, unlike in parseCode().
long long recordingValue(const ScriptWord& word, std::size_t prefixLength, long long highest) {
    const Number number = numberFrom(word, prefixLength, highest + 1);
    if (!number.allDigits) {
        throw BadLine{quoted(word) + " needs a decimal number after the colon"};
    }
    if (number.value > highest) {
        throw BadLine{quoted(word) + " is above " + std::to_string(highest)};
    }
    return number.value;
}

// One item of a frame line, added to the frame.
void addItem(ScriptFrame& frame, const ScriptWord& word, std::int64_t line) {
    if (startsWith(word, timeMarkPrefix)) {
        const TimeMark mark{frame.frame, recordingValue(word, timeMarkPrefix.size(), maxTimeUnits),
                            line};
        if (frame.startAt) {
            throw BadLine{frame.frame == 0
                              ? "the recording's start, 0 at:U, is given twice"
                              : "frame " + std::to_string(frame.frame) + " has at:U twice"};
        }
        frame.startAt = mark;
        return;
    }
    // at:U has been dealt with above because it is the one item frame 0 may hold; whatever else
    // stands there ends here.
    if (frame.frame == 0) {
        throw BadLine{
            "frame numbers start at 1; frame 0 holds only the start of a "
            "recording, 0 at:U"};
    }
    if (startsWith(word, generatorCheckPrefix)) {
        if (frame.check) {
            throw BadLine{"frame " + std::to_string(frame.frame) + " has rng:S twice"};
        }
        frame.check = GeneratorCheck{frame.frame,
                                     static_cast<std::uint32_t>(recordingValue(
                                         word, generatorCheckPrefix.size(), maxGeneratorState)),
                                     line};
        return;
    }
    const Keystroke keystroke = parseKey(word);
    // A keystroke beyond the capacity is dropped without an error, but parseKey() has already
    // checked its spelling.
    if (frame.keyCount < KeyboardBuffer::capacity) {
        frame.keys[static_cast<std::size_t>(frame.keyCount++)] = keystroke;
    }
}

}  // namespace

ScriptError::ScriptError(std::int64_t line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason),
      line_(line),
      reason_(reason) {}

void ScriptWord::clear() {
    size = 0;
    anyUpperCase = false;
    // No start has met a wrong byte yet; the first one that is not a digit clears its flag for the
    // rest of the word.
    allDigits.fill(true);
    value.fill(0);
}

// Bytes beyond keptBytes are counted and checked but not stored. Every start keeps its own running
// number: for char:65, start 5 goes from 6 to 65, while start 0 is ruled out by the 'c'.
void ScriptWord::add(char c) {
    if (size < keptBytes) {
        kept[size] = c;
    }
    anyUpperCase = anyUpperCase || (c >= 'A' && c <= 'Z');
    for (std::size_t index = 0; index < numberStarts.size(); ++index) {
        if (size < numberStarts[index]) {
            continue;
        }
        allDigits[index] = allDigits[index] && isDigit(c);
        if (allDigits[index]) {
            value[index] =
                std::min(value[index] * 10 + static_cast<std::uint64_t>(c - '0'), saturatedValue);
        }
    }
    // Until here the size is the position of `c`, which the comparisons above rely on, so it grows
    // last.
    ++size;
}

const ScriptFrame* ScriptFrameReader::next() {
    while (!readyWaiting_ && !inputEnded_) {
        // A new chunk is fetched only when the old one is used up, since the next read() may
        // invalidate the earlier bytes.
        if (chunk_.empty()) {
            chunk_ = source_->read();
            if (chunk_.empty()) {
                endInput();
                break;
            }
        }
        // Bytes go one at a time until a frame is complete, which can be in the middle of a
        // chunk; the rest of it waits for the next call.
        std::size_t used = 0;
        while (used < chunk_.size() && !readyWaiting_) {
            const char c = chunk_[used++];
            // A carriage return is held back until the following byte is known, even if that comes
            // in another chunk. Before a newline it is dropped; otherwise it goes to take(), where
            // it does not count as blank.
            if (carriageReturnWaiting_) {
                carriageReturnWaiting_ = false;
                if (c != '\n') {
                    take('\r');
                }
            }
            if (c == '\r') {
                carriageReturnWaiting_ = true;
            } else {
                take(c);
            }
        }
        chunk_.remove_prefix(used);
    }
    if (!readyWaiting_) {
        // The input has ended: the frame gathered last is complete.
        if (!gatheringAny_) {
            return nullptr;
        }
        ready_ = gathering_;
        // With inputEnded_ set, later calls skip the loop, find nothing gathered and return null.
        gatheringAny_ = false;
    }
    // The caller gets ready_, not gathering_, because the latter may already hold the start of the
    // following frame.
    readyWaiting_ = false;
    return &ready_;
}

// A malformed quote throws at once, whereas a word with a wrong meaning only leaves a fault for
// the end of the line.
void ScriptFrameReader::take(char c) {
    const bool lineEnds = c == '\n';
    switch (place_) {
        case Place::betweenWords:
            if (lineEnds) {
                endLine();
            } else if (c == '#') {
                place_ = Place::inComment;
            } else if (c == '\'') {
                word_.clear();
                word_.add(c);
                place_ = Place::inQuote;
            } else if (!isBlank(c)) {
                word_.clear();
                word_.add(c);
                place_ = Place::inWord;
            }
            return;
        case Place::inWord:
            if (lineEnds || isBlank(c) || c == '#') {
                // The word has to be finished before the line, as endLine() judges the line by its
                // word count and stored fault.
                endWord();
                place_ = c == '#' ? Place::inComment : Place::betweenWords;
                if (lineEnds) {
                    endLine();
                }
            } else {
                word_.add(c);
            }
            return;
        case Place::inQuote:
            // The size shows how far the quote has come: 1 after the opening quote, 2 after the
            // character, 3 when closed. In ''' the middle quote arrives at size 1 and the last at
            // size 2, so a quote can itself be quoted.
            if (lineEnds || (word_.size == 2 && c != '\'')) {
                failLine(
                    "unterminated quote: a quoted key is one character between single quotes, "
                    "like 'a'");
            }
            if (word_.size == 1 && !isPrintable(c)) {
                failLine("only printable characters (codes 32..126) can be quoted; use char:N");
            }
            word_.add(c);
            if (word_.size == 3) {
                place_ = Place::afterQuote;
            }
            return;
        case Place::afterQuote:
            if (!lineEnds && !isBlank(c) && c != '#') {
                failLine("quoted key " + std::string(word_.text()) +
                         " must be followed by whitespace or a comment");
            }
            endWord();
            place_ = c == '#' ? Place::inComment : Place::betweenWords;
            if (lineEnds) {
                endLine();
            }
            return;
        case Place::inComment:
            if (lineEnds) {
                endLine();
            }
            return;
    }
}

// Words after a fault are still counted but no longer interpreted, so the first fault is the one
// kept.
void ScriptFrameReader::endWord() {
    const int index = wordsInLine_++;
    if (lineFault_) {
        return;
    }
    try {
        if (index == 0) {
            lineFrame_ = parseFrame(word_);
            if (lineFrame_ < lastFrame_) {
                throw BadLine{"frame " + std::to_string(lineFrame_) + " comes after frame " +
                              std::to_string(lastFrame_)};
            }
            // gatheringAny_ is needed beside the comparison because an untouched gathering_ has
            // frame 0, which is also a valid frame number.
            if (!gatheringAny_ || gathering_.frame != lineFrame_) {
                if (gatheringAny_) {
                    // The finished frame is copied aside before gathering_ is reset. readyWaiting_
                    // then stops next() after this byte, before another frame could overwrite the
                    // copy.
                    ready_ = gathering_;
                    readyWaiting_ = true;
                }
                gathering_ = ScriptFrame{};
                gathering_.frame = lineFrame_;
                gathering_.line = line_;
                gatheringAny_ = true;
            }
            return;
        }
        addItem(gathering_, word_, line_);
    } catch (const BadLine& bad) {
        lineFault_ = bad.reason;
    }
}

void ScriptFrameReader::endLine() {
    // One word means a frame number without any item. Blank and comment lines have no words and
    // pass.
    if (!lineFault_ && wordsInLine_ == 1) {
        lineFault_ = lineFrame_ == 0
                         ? "frame 0 holds the start of a recording, 0 at:U"
                         : "frame line without keystrokes (or a recording's at:U or rng:S)";
    }
    if (lineFault_) {
        failLine(*lineFault_);
    }
    if (wordsInLine_ > 0) {
        lastFrame_ = lineFrame_;
    }
    ++line_;
    wordsInLine_ = 0;
    place_ = Place::betweenWords;
}

// The added newline finishes or refuses a last line that lacks one. If the script already ended in
// a newline, it merely closes an empty line.
void ScriptFrameReader::endInput() {
    inputEnded_ = true;
    // A carriage return at the very end ends the last line, as one before a newline does.
    carriageReturnWaiting_ = false;
    take('\n');
}

// Reading to the end also checks every line. Frame numbers never go back, so the last one seen is
// the highest.
ScriptSummary summarizeScript(ScriptSource& source) {
    ScriptFrameReader reader(source);
    ScriptSummary summary;
    while (const ScriptFrame* frame = reader.next()) {
        if (frame->frame == 0) {
            summary.start = frame->startAt;
        }
        summary.lastFrame = frame->frame;
        summary.recording = summary.recording || frame->startAt || frame->check;
    }
    return summary;
}

// line_ still names the faulty line, since endLine() advances it only after its checks.
void ScriptFrameReader::failLine(const std::string& reason) const {
    throw ScriptError(line_, reason);
}

}  // namespace zemrak
