/*
 * Checks the text form of key scripts, in which each line holds a frame number and the keystrokes
 * typed at it, and the KeyScript that parsing gives. Two tables of cases drive most of it: texts
 * that must parse, compared frame by frame with the expected keystrokes, and texts that must be
 * refused, compared with the line and part of the reason carried by the ScriptError. The remaining
 * tests look at the error's own message, at reading a script through a Cursor with rising frame
 * numbers, and at building a script by hand with append.
 */
#include "machine/key_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zemrak {
namespace {

using Keys = std::vector<Keystroke>;

constexpr Keystroke chr(std::uint8_t code) {
    return Keystroke::character(code);
}
// Extended keys are told apart from characters by kind, not by number: ext(77) is the right arrow,
// chr(77) the letter M.
constexpr Keystroke ext(std::uint8_t scanCode) {
    return Keystroke::extended(scanCode);
}

// Copies the keys of one frame into a vector, so that they compare with a listed Keys value. A
// frame without keys gives an empty vector.
Keys keysAt(const KeyScript& script, long long frame) {
    const auto keys = script.keysFor(frame);
    return {keys.begin(), keys.end()};
}

struct GoodScript {
    std::string_view name;
    std::string_view text;
    // The frames that have keys, each once, with all of its keys in typing order, even if the text
    // spreads them over several lines.
    std::vector<std::pair<long long, Keys>> frames;
};

class KeyScriptGood : public testing::TestWithParam<GoodScript> {};

TEST_P(KeyScriptGood, TypesTheListedKeysAtTheirFramesAndNothingAround) {
    const GoodScript& good = GetParam();
    const KeyScript script = parseKeyScript(good.text);
    // Tells whether the case lists a frame, so that the check of the neighbours below leaves out
    // frames with keys of their own, such as 5 and 6 in OneFrameOnSeveralLines.
    const auto listed = [&](long long frame) {
        return std::any_of(good.frames.begin(), good.frames.end(),
                           [frame](const auto& entry) { return entry.first == frame; });
    };
    for (const auto& [frame, keys] : good.frames) {
        EXPECT_EQ(keysAt(script, frame), keys) << "frame " << frame;
        // A key placed one frame early or late shows up here. For frame 1 this asks for frame 0,
        // and for the highest frame, 1000000000, for one past the limit; both must give no keys.
        for (const long long neighbour : {frame - 1, frame + 1}) {
            if (!listed(neighbour)) {
                EXPECT_TRUE(script.keysFor(neighbour).empty()) << "frame " << neighbour;
            }
        }
    }
    // Scripts number frames from 1, so frame 0 is empty in any script. For the Empty case, whose
    // list gives the loop nothing to do, this is the only check.
    EXPECT_TRUE(script.keysFor(0).empty());
}

// A quote takes exactly one character, so ''' is an apostrophe and '#' a key, while a # outside
// quotes starts a comment even right behind a key: "4 '#'#'#'" types a single #. The names become
// part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, KeyScriptGood,
    testing::Values(
        GoodScript{"Example",
                   "# frame  keystrokes, in the order they are typed\n"
                   "3        enter\n"
                   "120      right right up\n"
                   "400      esc\n",
                   {{3, {chr(13)}}, {120, {ext(77), ext(77), ext(72)}}, {400, {chr(27)}}}},
        GoodScript{"EveryNamedKey",
                   "1 right left up down enter space esc",
                   {{1, {ext(77), ext(75), ext(72), ext(80), chr(13), chr(32), chr(27)}}}},
        GoodScript{"QuotedCharacters",
                   "7 '#' ' ' ''' 'a' '~' # comment 'b'",
                   {{7, {chr('#'), chr(' '), chr('\''), chr('a'), chr('~')}}}},
        GoodScript{"CodesAtBothEnds",
                   "2 char:1 char:255 ext:1 ext:255 ext:59",
                   {{2, {chr(1), chr(255), ext(1), ext(255), ext(59)}}}},
        GoodScript{"OneFrameOnSeveralLines",
                   "5 left\n5 down space\n6 up\n6 'q'",
                   {{5, {ext(75), ext(80), chr(32)}}, {6, {ext(72), chr('q')}}}},
        GoodScript{"CommentsBlankLinesTabsAndCrLf",
                   "\r\n# header\r\n   \r\n\t# indented\r\n2\tenter\t# why\r\n\r\n9 esc",
                   {{2, {chr(13)}}, {9, {chr(27)}}}},
        GoodScript{"CommentsRightAfterKeys",
                   "2 'a'#x\n3 enter#x 'b'\n4 '#'#'#'\n5 char:7#8",
                   {{2, {chr('a')}}, {3, {chr(13)}}, {4, {chr('#')}}, {5, {chr(7)}}}},
        GoodScript{"ZeroPaddedFrameAndHighestFrame",
                   "0010 esc\n1000000000 enter",
                   {{10, {chr(27)}}, {1'000'000'000, {chr(13)}}}},
        GoodScript{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadScript {
    std::string_view name;
    // An owning string, unlike the text of GoodScript: LongWordCut builds its text at run time,
    // and a view of that temporary would dangle by the time the test runs.
    std::string text;
    int line;
    // A part of the reason that must appear in it; the words around it are free to change.
    std::string fragment;
};

class KeyScriptBad : public testing::TestWithParam<BadScript> {};

TEST_P(KeyScriptBad, NamesTheLineAndTheFault) {
    const BadScript& bad = GetParam();
    try {
        parseKeyScript(bad.text);
        // Reached only if the parser accepts the text. An exception of another type passes the
        // handler below and is reported by GoogleTest as a failure.
        FAIL() << "accepted " << bad.text;
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.line(), bad.line);
        EXPECT_NE(error.reason().find(bad.fragment), std::string::npos) << error.reason();
        // The reason must stay short however long the faulty word is: LongWordCut has a word of
        // 100000 letters, of which 40 and an ellipsis are quoted.
        EXPECT_LT(error.reason().size(), 200u);
    }
}

// Numbers too long for any integer type must fail like those just past the limit: the 23 digits of
// FrameBeyondAnyInteger still give "is above", and CharHuge still "is outside 1..255".
INSTANTIATE_TEST_SUITE_P(
    Faults, KeyScriptBad,
    testing::Values(
        BadScript{"UpperCaseWord", "3 Enter", 1,
                  "unknown key word 'Enter' (key words are lower case)"},
        BadScript{"UpperCasePrefix", "3 Char:5", 1, "(key words are lower case)"},
        BadScript{"UnknownWord", "1 enter\n2 upp", 2, "unknown key word 'upp'"},
        BadScript{"CarriageReturnNotPartOfWord", "1 enter\r\n2 foo\r\n", 2,
                  "unknown key word 'foo'"},
        BadScript{"FrameGoesBack", "1 enter\n9 esc\n5 up", 3, "frame 5 comes after frame 9"},
        BadScript{"FrameAlone", "# c\n\n4", 3, "frame line without keystrokes"},
        BadScript{"FrameWithOnlyComment", "4   # nothing", 1, "frame line without keystrokes"},
        BadScript{"FrameZero", "0 enter", 1, "frame numbers start at 1"},
        BadScript{"FrameAboveLimit", "1000000001 enter", 1, "frame 1000000001 is above"},
        BadScript{"FrameBeyondAnyInteger", "99999999999999999999999 enter", 1, "is above"},
        BadScript{"FrameSigned", "+3 enter", 1, "starts with a frame number, not '+3'"},
        BadScript{"FrameNegative", "-3 enter", 1, "starts with a frame number"},
        BadScript{"NoFrame", "\nenter", 2, "starts with a frame number, not 'enter'"},
        BadScript{"CharTooHigh", "2 char:300", 1, "char:300 is outside 1..255"},
        BadScript{"CharZero", "2 char:0", 1, "char:0 is outside 1..255"},
        BadScript{"ExtTooHigh", "2 ext:256", 1, "ext:256 is outside 1..255"},
        BadScript{"CharHuge", "2 char:99999999999999999999", 1, "is outside 1..255"},
        BadScript{"CharWithoutCode", "2 char:", 1, "needs a decimal code"},
        BadScript{"CharWithPlus", "2 char:+5", 1, "needs a decimal code"},
        BadScript{"ExtWithMinus", "2 ext:-5", 1, "needs a decimal code"},
        BadScript{"CharLeadingZero", "2 char:033", 1, "leading zeros"},
        BadScript{"QuoteAtEnd", "2 '", 1, "unterminated quote"},
        BadScript{"QuoteOneChar", "2 'a", 1, "unterminated quote"},
        BadScript{"QuoteTwoChars", "2 'ab'", 1, "unterminated quote"},
        BadScript{"QuoteEmpty", "2 ''", 1, "unterminated quote"},
        BadScript{"QuoteTab", "2 '\t'", 1, "printable"},
        BadScript{"QuoteNonAscii", "2 '\xc3\xa9'", 1, "printable"},
        BadScript{"QuoteRunsOn", "2 'a'b", 1, "must be followed by whitespace or a comment"},
        BadScript{"CommentRightAfterFrame", "2# enter", 1, "frame line without keystrokes"},
        BadScript{"CommentCutsAWord", "2 ent#er", 1, "unknown key word 'ent'"},
        BadScript{"ControlCharactersEscaped", "2 \x1b[2J\\", 1, "unknown key word '\\x1b[2J\\\\'"},
        BadScript{"LongWordCut", "2 " + std::string(100'000, 'x'), 1,
                  "unknown key word '" + std::string(40, 'x') + "...'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptError, MessageLeadsWithTheLine) {
    const ScriptError error(7, "frame line without keystrokes");
    EXPECT_STREQ(error.what(), "line 7: frame line without keystrokes");
    // A line number that does not fit in 32 bits must come back unchanged.
    EXPECT_EQ(ScriptError(5'000'000'000, "x").line(), 5'000'000'000);
}

TEST(KeyScriptCursor, FindsEachFrameOnTheWayThrough) {
    const KeyScript script = parseKeyScript("2 up\n2 down\n5 esc\n1000 enter");
    KeyScript::Cursor cursor(script);
    std::vector<std::pair<long long, Keys>> typed;
    // Runs one frame past the last one with keys, so that a key given again at the end would be
    // seen.
    for (long long frame = 1; frame <= 1001; ++frame) {
        const auto keys = cursor.keysFor(frame);
        // Only frames with keys are noted, so the comparison below also fails on a key that comes
        // twice or at a wrong frame.
        if (!keys.empty()) {
            typed.emplace_back(frame, Keys(keys.begin(), keys.end()));
        }
    }
    // The two lines for frame 2 come out as one entry, in the order of the text.
    const std::vector<std::pair<long long, Keys>> expected{
        {2, {ext(72), ext(80)}}, {5, {chr(27)}}, {1000, {chr(13)}}};
    EXPECT_EQ(typed, expected);
}

TEST(KeyScriptCursor, StepsOverFramesNotAskedFor) {
    const KeyScript script = parseKeyScript("3 up\n7 down\n9 esc");
    KeyScript::Cursor cursor(script);
    // Frame 3 was never asked for, and its key must be dropped, not handed out late at frame 5.
    // Frame 7 is passed over in the same way on the step to 9.
    EXPECT_TRUE(cursor.keysFor(5).empty());
    const auto keys = cursor.keysFor(9);
    EXPECT_EQ(Keys(keys.begin(), keys.end()), Keys{chr(27)});
}

TEST(KeyScript, RefusesKeystrokesForAnEarlierFrame) {
    KeyScript script;
    script.append(5, chr(13));
    EXPECT_THROW(script.append(4, chr(13)), std::invalid_argument);
    // A fresh script, so that 0 is refused for itself and not for coming before frame 5.
    EXPECT_THROW(KeyScript().append(0, chr(13)), std::invalid_argument);
}

}  // namespace
}  // namespace zemrak
