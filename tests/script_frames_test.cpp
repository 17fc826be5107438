// The script read a frame at a time: the same frames and faults however its bytes arrive, and
// words of any length held in the same few bytes.
#include "machine/script_frames.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zemrak {
namespace {

// Hands out the script a few bytes at a time, so that lines, words, quotes and "\r\n" are cut
// at every place.
class PieceSource final : public ScriptSource {
public:
    PieceSource(std::string_view text, std::size_t pieceBytes)
        : text_(text), pieceBytes_(pieceBytes) {}
    std::string_view read() override {
        const std::string_view piece = text_.substr(0, pieceBytes_);
        text_.remove_prefix(piece.size());
        return piece;
    }

private:
    std::string_view text_;
    std::size_t pieceBytes_;
};

// A frame as a test writes it: its number, first line, key codes, at:U and rng:S (-1: none).
struct Frame {
    long long frame;
    std::int64_t line;
    std::vector<std::uint8_t> codes;  // code, then scan code, per keystroke
    long long startAt = -1;
    long long check = -1;
    bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& frame, std::ostream* out) {
    *out << "frame " << frame.frame << " line " << frame.line << " at " << frame.startAt << " rng "
         << frame.check << " keys";
    for (const std::uint8_t code : frame.codes) {
        *out << ' ' << int{code};
    }
}

// The frames read, and then the fault that stopped the reading ("" for none).
struct Reading {
    std::vector<Frame> frames;
    std::string fault;
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& reading, std::ostream* out) {
    for (const Frame& frame : reading.frames) {
        PrintTo(frame, out);
        *out << "; ";
    }
    *out << "fault: " << reading.fault.substr(0, 200);
}

struct Case {
    std::string name;
    std::string text;
    Reading expected;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

Reading readAll(ScriptSource& source) {
    Reading reading;
    ScriptFrameReader reader(source);
    try {
        while (const ScriptFrame* frame = reader.next()) {
            Frame read{frame->frame, frame->line, {}};
            for (const Keystroke keystroke : frame->typed()) {
                read.codes.push_back(keystroke.code);
                read.codes.push_back(keystroke.scanCode);
            }
            read.startAt = frame->startAt ? frame->startAt->value : -1;
            read.check = frame->check ? static_cast<long long>(frame->check->value) : -1;
            reading.frames.push_back(read);
        }
    } catch (const ScriptError& error) {
        reading.fault = error.what();
    }
    return reading;
}

class ScriptFramesRead : public testing::TestWithParam<Case> {};

TEST_P(ScriptFramesRead, AlikeInOnePieceAndInPiecesOfAnySize) {
    const Case& c = GetParam();
    TextSource whole(c.text);
    EXPECT_EQ(readAll(whole), c.expected);
    for (const std::size_t pieceBytes : {1, 2, 3, 7}) {
        PieceSource pieces(c.text, pieceBytes);
        EXPECT_EQ(readAll(pieces), c.expected) << pieceBytes << "-byte pieces";
    }
}

const std::string manyZeros(100'000, '0');
const std::string longWord(100'000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptFramesRead,
    testing::Values(
        // A frame's lines come together, each item with its own line, the frame's first line
        // for the frame.
        Case{"LinesOfAFrameTogether",
             "# recording\r\n0 at:500\r\n3 up at:900\n3 'a' rng:77\n\n9 esc",
             {{{0, 2, {}, 500}, {3, 3, {0, 72, 'a', 0}, 900, 77}, {9, 6, {27, 0}}}, ""}},
        Case{"CarriageReturnAtTheEnd", "4 enter\r", {{{4, 1, {13, 0}}}, ""}},
        Case{"CarriageReturnInsideALineIsPartOfAWord",
             "4 enter\r5\n",
             {{}, "line 1: unknown key word 'enter\\x0d5'"}},
        // The frames before a wrong line are handed out before the fault.
        Case{"FramesBeforeAWrongLine",
             "1 up\n2 down\n2 upp\n",
             {{{1, 1, {0, 72}}}, "line 3: unknown key word 'upp'"}},
        Case{"BrokenQuoteFoundBeforeAnEarlierWrongWord",
             "2 upp 'ab'",
             {{},
              "line 1: unterminated quote: a quoted key is one character between single "
              "quotes, like 'a'"}},
        Case{"FrameOrderBeforeTheMissingItems",
             "5 up\n4",
             {{}, "line 2: frame 4 comes after frame 5"}},
        // Words longer than what is kept of them: their numbers, and what a message says.
        Case{"LongZeroPaddedNumbers",
             manyZeros + "7 at:" + manyZeros + "12 rng:" + manyZeros + "3 char:9",
             {{{7, 1, {9, 0}, 12, 3}}, ""}},
        Case{"LongNumberAboveItsCeiling",
             "7 at:" + manyZeros + "1" + manyZeros,
             {{},
              "line 1: 'at:" + manyZeros.substr(0, 37) + "...' is above " +
                  std::to_string(1'000'000'000'000'000LL)}},
        Case{"LeadingZeroOfALongCode",
             "2 ext:" + manyZeros + "5",
             {{},
              "line 1: 'ext:" + manyZeros.substr(0, 36) +
                  "...': codes are decimal and written without leading zeros"}},
        Case{"UpperCaseFarIntoALongWord",
             "2 " + longWord + "Q",
             {{},
              "line 1: unknown key word '" + longWord.substr(0, 40) +
                  "...' (key words are lower case)"}},
        Case{"LongFrameNumber",
             "1" + manyZeros + " up",
             {{},
              "line 1: frame 1" + manyZeros.substr(0, 39) + "... is above the highest frame, " +
                  std::to_string(maxFrameNumber)}},
        // A frame keeps what the keyboard buffer can take; even an empty one drops the rest.
        Case{"KeysBeyondWhatTheBufferTakes",
             "6 'a' 'b' 'c' 'd' 'e' 'f' 'g' 'h'\n6 'i' 'j' 'k' 'l' 'm' 'n' 'o' 'p' 'q'",
             {{{6, 1, {'a', 0,   'b', 0,   'c', 0,   'd', 0,   'e', 0,   'f', 0,   'g', 0,   'h',
                       0,   'i', 0,   'j', 0,   'k', 0,   'l', 0,   'm', 0,   'n', 0,   'o', 0}}},
              ""}},
        Case{"KeysBeyondTheBufferAreStillChecked",
             "6 'a' 'b' 'c' 'd' 'e' 'f' 'g' 'h' 'i' 'j' 'k' 'l' 'm' 'n' 'o' 'p' bad",
             {{}, "line 1: unknown key word 'bad'"}},
        Case{"Empty", "", {{}, ""}}),
    [](const auto& info) { return info.param.name; });

TEST(ScriptSummary, StartLastFrameAndWhetherARecording) {
    struct Expected {
        std::string text;
        long long start;  // -1: none
        long long lastFrame;
        bool recording;
    };
    for (const Expected& e : std::vector<Expected>{
             {"", -1, 0, false},
             {"3 up\n70 esc # bye\n", -1, 70, false},
             {"0 at:1200\n5 up\n", 1200, 5, true},
             {"5 up\n8 rng:4\n", -1, 8, true},
             {"5 up\n8 at:4000\n9 left\n", -1, 9, true},
         }) {
        TextSource source(e.text);
        const ScriptSummary summary = summarizeScript(source);
        EXPECT_EQ(summary.start ? summary.start->value : -1, e.start) << e.text;
        EXPECT_EQ(summary.lastFrame, e.lastFrame) << e.text;
        EXPECT_EQ(summary.recording, e.recording) << e.text;
    }
}

}  // namespace
}  // namespace zemrak
