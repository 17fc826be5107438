/*
 * Tests the way from a key press on the host to the keystrokes a PC program reads. A press with
 * its modifiers is translated into a keystroke, a host command, nothing, or a note that the key
 * types its text, which then arrives separately and is turned into a character of code page 437.
 * Typematic works out when a held key repeats, and LiveKeyboard joins translation, text and repeat
 * into one queue that is emptied when taken. The times are passed in by the caller, so the tests
 * run without waiting.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected_keys.hpp"
#include "machine/key_translation.hpp"
#include "machine/live_keyboard.hpp"
#include "machine/typematic.hpp"

namespace zemrak {
namespace {

// A named key alone, with no modifier set; the helpers below add those.
KeyPress key(PcKey pcKey) {
    return {pcKey};
}
// A key that prints is passed as the character it has without Shift, even when Shift is held; 0
// stands for a key that has no ASCII character.
KeyPress character(char c) {
    return {PcKey::other, c};
}
// The press is taken by value and handed back changed, so the helpers nest:
// shift(ctrl(character('c'))) is C with both held.
KeyPress shift(KeyPress press) {
    press.shift = true;
    return press;
}
KeyPress ctrl(KeyPress press) {
    press.ctrl = true;
    return press;
}
KeyPress alt(KeyPress press) {
    press.alt = true;
    return press;
}
// Unlike the other three, this is the state of the lock and not a key being held.
KeyPress numLock(KeyPress press) {
    press.numLock = true;
    return press;
}

// The default meaning: no command and no keystroke. A key whose table entry is empty has to
// compare equal to it, as Ctrl+Up shows, which is listed here as nothing and in the named keys'
// table as an empty entry.
const KeyMeaning nothing{};
// A key the host keeps for itself hands no keystroke to the program.
KeyMeaning command(HostCommand hostCommand) {
    return {hostCommand, std::nullopt, false};
}

struct KeyCase {
    // Printed when the case fails, since the press itself would say little.
    const char* name;
    KeyPress press;
    KeyMeaning meaning;
};

// The PC keyboard's codes, as its BIOS hands them to a program.
const KeyCase keyCases[] = {
    {"Backspace", key(PcKey::backspace), types(chr(8))},
    {"Tab", key(PcKey::tab), types(chr(9))},
    {"Enter", key(PcKey::enter), types(chr(13))},
    {"Esc", key(PcKey::escape), types(chr(27))},
    {"Space", key(PcKey::space), types(chr(32))},
    {"Shift+Tab", shift(key(PcKey::tab)), types(ext(15))},
    {"Ctrl+Enter", ctrl(key(PcKey::enter)), types(chr(10))},
    {"Ctrl+Backspace", ctrl(key(PcKey::backspace)), types(chr(127))},
    {"F1", key(PcKey::f1), types(ext(59))},
    {"F5", key(PcKey::f5), types(ext(63))},
    {"F10", key(PcKey::f10), types(ext(68))},
    {"Shift+F1", shift(key(PcKey::f1)), types(ext(84))},
    {"Ctrl+F1", ctrl(key(PcKey::f1)), types(ext(94))},
    {"Alt+F10", alt(key(PcKey::f10)), types(ext(113))},
    {"Home", key(PcKey::home), types(ext(71))},
    {"Up", key(PcKey::up), types(ext(72))},
    {"PgUp", key(PcKey::pageUp), types(ext(73))},
    {"Left", key(PcKey::left), types(ext(75))},
    {"Right", key(PcKey::right), types(ext(77))},
    {"End", key(PcKey::end), types(ext(79))},
    {"Down", key(PcKey::down), types(ext(80))},
    {"PgDn", key(PcKey::pageDown), types(ext(81))},
    {"Ins", key(PcKey::insert), types(ext(82))},
    {"Del", key(PcKey::del), types(ext(83))},
    {"Shift+Right", shift(key(PcKey::right)), types(ext(77))},
    {"Alt+Up still steers", alt(key(PcKey::up)), types(ext(72))},
    {"Ctrl+Left", ctrl(key(PcKey::left)), types(ext(115))},
    {"Ctrl+Right", ctrl(key(PcKey::right)), types(ext(116))},
    {"Ctrl+Home", ctrl(key(PcKey::home)), types(ext(119))},
    {"Ctrl+Up", ctrl(key(PcKey::up)), nothing},
    {"Ctrl+A", ctrl(character('a')), types(chr(1))},
    {"Ctrl+Shift+C", shift(ctrl(character('c'))), types(chr(3))},
    {"Ctrl+Z", ctrl(character('z')), types(chr(26))},
    {"Ctrl+[", ctrl(character('[')), types(chr(27))},
    {"Ctrl+2", ctrl(character('2')), types(ext(3))},
    {"Alt+Q", alt(character('q')), types(ext(16))},
    {"Alt+P", alt(character('p')), types(ext(25))},
    {"Alt+A", alt(character('a')), types(ext(30))},
    {"Alt+L", alt(character('l')), types(ext(38))},
    {"Alt+Shift+Z", shift(alt(character('z'))), types(ext(44))},
    {"Alt+M", alt(character('m')), types(ext(50))},
    {"Alt+1", alt(character('1')), types(ext(120))},
    {"Alt+0", alt(character('0')), types(ext(129))},
    {"Alt+=", alt(character('=')), types(ext(131))},
    {"Alt with a key of no letter", alt(character(0)), nothing},
    {"Keypad 8, Num Lock on", numLock(key(PcKey::keypad8)), types(chr('8'))},
    {"Keypad 8, Num Lock off", key(PcKey::keypad8), types(ext(72))},
    {"Shift+Keypad 8, Num Lock on", shift(numLock(key(PcKey::keypad8))), types(ext(72))},
    {"Shift+Keypad 8, Num Lock off", shift(key(PcKey::keypad8)), types(chr('8'))},
    {"Keypad 4, Num Lock off", key(PcKey::keypad4), types(ext(75))},
    {"Keypad 6, Num Lock off", key(PcKey::keypad6), types(ext(77))},
    {"Keypad 2, Num Lock off", key(PcKey::keypad2), types(ext(80))},
    {"Keypad 0, Num Lock off", key(PcKey::keypad0), types(ext(82))},
    {"Keypad point, Num Lock off", key(PcKey::keypadPoint), types(ext(83))},
    {"Keypad point, Num Lock on", numLock(key(PcKey::keypadPoint)), types(chr('.'))},
    {"Keypad 5, Num Lock off", key(PcKey::keypad5), nothing},
    {"Ctrl+Keypad 4", ctrl(numLock(key(PcKey::keypad4))), types(ext(115))},
    {"A letter types its text", character('a'), typesText},
    {"A shifted letter types its text", shift(character('a')), typesText},
    {"A key of no ASCII character types its text", character(0), typesText},
    {"F11", key(PcKey::f11), command(HostCommand::toggleFullscreen)},
    {"Shift+F11", shift(key(PcKey::f11)), command(HostCommand::toggleFullscreen)},
    {"Alt+Enter", alt(key(PcKey::enter)), command(HostCommand::toggleFullscreen)},
    {"F12", key(PcKey::f12), command(HostCommand::screenshot)},
};

TEST(PcKeyboard, EveryKeyGivesThePcCode) {
    for (const KeyCase& c : keyCases) {
        const KeyMeaning meaning = meaningOf(c.press);
        EXPECT_EQ(meaning, c.meaning) << c.name;
    }
}

// The text is UTF-8 and must hold exactly one character. C3 A9 is two bytes but one character and
// gives 130, while "ab" is two characters and gives none. Byte 7F gives none either, although
// Ctrl+Backspace, which goes through the key translation, does type 127.
TEST(PcKeyboard, TextGivesOneCharacterOfCodePage437) {
    EXPECT_EQ(keystrokeForText("a"), chr('a'));
    EXPECT_EQ(keystrokeForText("A"), chr('A'));
    EXPECT_EQ(keystrokeForText(" "), chr(32));
    EXPECT_EQ(keystrokeForText("~"), chr(126));
    EXPECT_EQ(keystrokeForText("\xc3\xa9"), chr(130));  // e acute
    EXPECT_EQ(keystrokeForText("\xc3\x9f"), chr(225));  // sharp s
    EXPECT_EQ(keystrokeForText("\xc2\xa3"), chr(156));  // pound sign
    EXPECT_EQ(keystrokeForText("\x7f"), std::nullopt);
    EXPECT_EQ(keystrokeForText("\xe2\x82\xac"), std::nullopt);  // the euro is younger
    EXPECT_EQ(keystrokeForText("\xc3"), std::nullopt);          // cut short
    EXPECT_EQ(keystrokeForText("ab"), std::nullopt);
    EXPECT_EQ(keystrokeForText(""), std::nullopt);
}

// The named keys in each of their four columns, as the PC's BIOS gives them: Alt ahead of
// Ctrl ahead of Shift, whatever else is held. The grey arrows and their block keep their plain
// codes under Alt, so that a thumb resting on Alt still steers.
struct NamedKeyRow {
    const char* name;
    PcKey key;
    // An empty column means that the key types nothing under those modifiers.
    std::optional<Keystroke> plain, shifted, withCtrl, withAlt;
};
// An empty value with the type of the table columns, which lets it stand beside a keystroke in a
// conditional expression, as in the code page test below.
constexpr std::optional<Keystroke> no = std::nullopt;
// clang-format off
const NamedKeyRow namedKeyRows[] = {
    // key                               plain     shift     ctrl      alt
    {"Esc",       PcKey::escape,    chr(27),  chr(27),  chr(27),  no},
    {"Backspace", PcKey::backspace, chr(8),   chr(8),   chr(127), no},
    {"Tab",       PcKey::tab,       chr(9),   ext(15),  no,       no},
    {"Enter",     PcKey::enter,     chr(13),  chr(13),  chr(10),  no},
    {"Space",     PcKey::space,     chr(32),  chr(32),  chr(32),  chr(32)},
    {"F1",        PcKey::f1,        ext(59),  ext(84),  ext(94),  ext(104)},
    {"F2",        PcKey::f2,        ext(60),  ext(85),  ext(95),  ext(105)},
    {"F3",        PcKey::f3,        ext(61),  ext(86),  ext(96),  ext(106)},
    {"F4",        PcKey::f4,        ext(62),  ext(87),  ext(97),  ext(107)},
    {"F5",        PcKey::f5,        ext(63),  ext(88),  ext(98),  ext(108)},
    {"F6",        PcKey::f6,        ext(64),  ext(89),  ext(99),  ext(109)},
    {"F7",        PcKey::f7,        ext(65),  ext(90),  ext(100), ext(110)},
    {"F8",        PcKey::f8,        ext(66),  ext(91),  ext(101), ext(111)},
    {"F9",        PcKey::f9,        ext(67),  ext(92),  ext(102), ext(112)},
    {"F10",       PcKey::f10,       ext(68),  ext(93),  ext(103), ext(113)},
    {"Ins",       PcKey::insert,    ext(82),  ext(82),  no,       ext(82)},
    {"Del",       PcKey::del,       ext(83),  ext(83),  no,       ext(83)},
    {"Home",      PcKey::home,      ext(71),  ext(71),  ext(119), ext(71)},
    {"End",       PcKey::end,       ext(79),  ext(79),  ext(117), ext(79)},
    {"PgUp",      PcKey::pageUp,    ext(73),  ext(73),  ext(132), ext(73)},
    {"PgDn",      PcKey::pageDown,  ext(81),  ext(81),  ext(118), ext(81)},
    {"Up",        PcKey::up,        ext(72),  ext(72),  no,       ext(72)},
    {"Down",      PcKey::down,      ext(80),  ext(80),  no,       ext(80)},
    {"Left",      PcKey::left,      ext(75),  ext(75),  ext(115), ext(75)},
    {"Right",     PcKey::right,     ext(77),  ext(77),  ext(116), ext(77)},
};
// clang-format on

// Every combination of Shift, Ctrl and Alt, and the column of the table it reads.
enum class Column { plain, shifted, withCtrl, withAlt };
struct Held {
    const char* name;
    bool shift, ctrl, alt;
    // Stated outright and not worked out from the flags, so that the table spells out the
    // precedence: a row with Alt reads withAlt whatever else is set, and a row with Ctrl but no
    // Alt reads withCtrl.
    Column column;
};
// Two states for each of three keys make eight rows. Their order matters, because a test below
// picks Ctrl+Alt by its index, 6.
const Held everyCombination[] = {
    {"", false, false, false, Column::plain},
    {"Shift+", true, false, false, Column::shifted},
    {"Ctrl+", false, true, false, Column::withCtrl},
    {"Ctrl+Shift+", true, true, false, Column::withCtrl},
    {"Alt+", false, false, true, Column::withAlt},
    {"Alt+Shift+", true, false, true, Column::withAlt},
    {"Ctrl+Alt+", false, true, true, Column::withAlt},
    {"Ctrl+Alt+Shift+", true, true, true, Column::withAlt},
};

// Sets all three flags, clearing those that are not held, and leaves Num Lock as it was in the
// press.
KeyPress holding(KeyPress press, const Held& held) {
    press.shift = held.shift;
    press.ctrl = held.ctrl;
    press.alt = held.alt;
    return press;
}

// 25 keys under 8 combinations are 200 presses, less the four of Enter with Alt: 196 checks.
TEST(PcKeyboard, EveryNamedKeyGivesItsCodeUnderEveryCombinationOfModifiers) {
    for (const NamedKeyRow& row : namedKeyRows) {
        for (const Held& held : everyCombination) {
            // Alt+Enter is the host's fullscreen key, checked below.
            if (row.key == PcKey::enter && held.alt) {
                continue;
            }
            // Ctrl+Shift+Tab, for example, reads the Ctrl column and so types nothing, although
            // Shift+Tab gives extended 15.
            const std::optional<Keystroke> expected = held.column == Column::plain     ? row.plain
                                                      : held.column == Column::shifted ? row.shifted
                                                      : held.column == Column::withCtrl
                                                          ? row.withCtrl
                                                          : row.withAlt;
            EXPECT_EQ(meaningOf(holding(key(row.key), held)), types(expected))
                << held.name << row.name;
        }
    }
}

TEST(PcKeyboard, HostKeysAreTheHostsUnderEveryModifier) {
    for (const Held& held : everyCombination) {
        EXPECT_EQ(meaningOf(holding(key(PcKey::f11), held)), command(HostCommand::toggleFullscreen))
            << held.name;
        EXPECT_EQ(meaningOf(holding(key(PcKey::f12), held)), command(HostCommand::screenshot))
            << held.name;
    }
    // Row 6 is Ctrl+Alt: holding Ctrl as well does not turn Alt+Enter back into a keystroke.
    EXPECT_EQ(meaningOf(holding(key(PcKey::enter), everyCombination[6])),
              command(HostCommand::toggleFullscreen));
}

// The keys that print a character: Ctrl gives the control codes, Alt the key's scan code as an
// extended key, Alt ahead of Ctrl; by themselves they type their text.
struct CharacterRow {
    // The character without Shift; the row with 0 covers keys that have no ASCII character.
    char character;
    // A control code is the low five bits of the character: c is 63 hex and gives 3, [ is 5B hex
    // and gives 27. The 6 and the minus follow their shifted characters ^ and _, which give 30 and
    // 31. Ctrl+2 is the exception, typed as extended 3. With Alt the digits 1 to 9 give 120 to
    // 128, and 0 follows as 129.
    std::optional<Keystroke> withCtrl, withAlt;
};
// clang-format off
const CharacterRow characterRows[] = {
    {'a', chr(1),  ext(30)}, {'b', chr(2),  ext(48)}, {'c', chr(3),  ext(46)},
    {'d', chr(4),  ext(32)}, {'e', chr(5),  ext(18)}, {'f', chr(6),  ext(33)},
    {'g', chr(7),  ext(34)}, {'h', chr(8),  ext(35)}, {'i', chr(9),  ext(23)},
    {'j', chr(10), ext(36)}, {'k', chr(11), ext(37)}, {'l', chr(12), ext(38)},
    {'m', chr(13), ext(50)}, {'n', chr(14), ext(49)}, {'o', chr(15), ext(24)},
    {'p', chr(16), ext(25)}, {'q', chr(17), ext(16)}, {'r', chr(18), ext(19)},
    {'s', chr(19), ext(31)}, {'t', chr(20), ext(20)}, {'u', chr(21), ext(22)},
    {'v', chr(22), ext(47)}, {'w', chr(23), ext(17)}, {'x', chr(24), ext(45)},
    {'y', chr(25), ext(21)}, {'z', chr(26), ext(44)},
    {'1', no,      ext(120)}, {'2', ext(3), ext(121)}, {'3', no,     ext(122)},
    {'4', no,      ext(123)}, {'5', no,     ext(124)}, {'6', chr(30), ext(125)},
    {'7', no,      ext(126)}, {'8', no,     ext(127)}, {'9', no,     ext(128)},
    {'0', no,      ext(129)}, {'-', chr(31), ext(130)}, {'=', no,     ext(131)},
    {'[', chr(27), no},       {'\\', chr(28), no},     {']', chr(29), no},
    {';', no,      no},       {'\'', no,     no},      {',', no,      no},
    {'.', no,      no},       {'/', no,      no},      {'`', no,      no},
    {0,   no,      no},
};
// clang-format on

TEST(PcKeyboard, EveryCharacterKeyGivesItsCodeUnderEveryCombinationOfModifiers) {
    for (const CharacterRow& row : characterRows) {
        for (const Held& held : everyCombination) {
            // With or without Shift the meaning is the same, because it does not carry the
            // character. Whether a or A is typed is known only once the text arrives.
            const KeyMeaning expected =
                held.column == Column::plain || held.column == Column::shifted ? typesText
                : held.column == Column::withCtrl                              ? types(row.withCtrl)
                                                                               : types(row.withAlt);
            EXPECT_EQ(meaningOf(holding(character(row.character), held)), expected)
                << held.name << "'" << row.character << "'";
        }
    }
}

// Each keypad key with Num Lock off is its grey key, and with Num Lock on its character; Shift
// turns Num Lock around, Ctrl reads the grey key's Ctrl column, Alt composes a code and types
// nothing by itself.
struct KeypadCase {
    // The grey column is the code with Num Lock off, greyWithCtrl the code under Ctrl whatever the
    // state of Num Lock.
    PcKey key;
    char character;
    std::optional<Keystroke> grey, greyWithCtrl;
};
// clang-format off
const KeypadCase keypadCases[] = {
    {PcKey::keypad0, '0', ext(82), no},
    {PcKey::keypad1, '1', ext(79), ext(117)},
    {PcKey::keypad2, '2', ext(80), no},
    {PcKey::keypad3, '3', ext(81), ext(118)},
    {PcKey::keypad4, '4', ext(75), ext(115)},
    {PcKey::keypad5, '5', no,      no},
    {PcKey::keypad6, '6', ext(77), ext(116)},
    {PcKey::keypad7, '7', ext(71), ext(119)},
    {PcKey::keypad8, '8', ext(72), no},
    {PcKey::keypad9, '9', ext(73), ext(132)},
    {PcKey::keypadPoint, '.', ext(83), no},
};
// clang-format on

TEST(PcKeyboard, KeypadKeysFollowNumLockShiftCtrlAndAlt) {
    // 11 keys, 2 states of Num Lock and 8 combinations make 176 checks.
    for (const KeypadCase& c : keypadCases) {
        for (const bool numLockOn : {false, true}) {
            for (const Held& held : everyCombination) {
                KeyPress press = holding(key(c.key), held);
                press.numLock = numLockOn;
                // The order of the conditions is the precedence. Alt silences the key even with
                // Ctrl held, and Ctrl comes before Num Lock, so Ctrl+keypad 4 is 115 either way.
                // After that, Num Lock and Shift cancel each other: exactly one of them gives the
                // character 4, both or neither give the left arrow, 75.
                const KeyMeaning expected = held.alt                  ? nothing
                                            : held.ctrl               ? types(c.greyWithCtrl)
                                            : numLockOn != held.shift ? types(chr(c.character))
                                                                      : types(c.grey);
                EXPECT_EQ(meaningOf(press), expected)
                    << held.name << "keypad " << c.character << (numLockOn ? ", Num Lock" : "");
            }
        }
    }
}

// Every character of code page 437's upper half that a key can type, against the system's own
// conversion table; the line-drawing characters (176 to 223) are on no key.
TEST(PcKeyboard, TypedTextGivesItsCharacterOfCodePage437) {
    iconv_t fromCodePage = iconv_open("UTF-8", "CP437");
    // iconv_open reports failure as a descriptor of -1, not as null.
    ASSERT_NE(fromCodePage, reinterpret_cast<iconv_t>(-1)) << "no CP437 conversion";
    for (int code = 128; code <= 255; ++code) {
        char in = static_cast<char>(code);
        // Eight bytes are more than enough, as a character of code page 437 takes at most three in
        // UTF-8.
        std::array<char, 8> out{};
        // iconv moves these pointers on and counts the remaining lengths down, so it is given
        // separate variables that start afresh for each code.
        char* inAt = &in;
        char* outAt = out.data();
        std::size_t inLeft = 1;
        std::size_t outLeft = out.size();
        ASSERT_NE(iconv(fromCodePage, &inAt, &inLeft, &outAt, &outLeft), static_cast<size_t>(-1));
        // What is no longer left of the buffer was written: e acute leaves 6 of 8 bytes, so its
        // text is 2 bytes long.
        const std::string_view utf8(out.data(), out.size() - outLeft);
        // The 48 codes from 176 to 223 must give no keystroke; the other 80 must come back as the
        // code they started from.
        const bool onAKey = code < 176 || code > 223;
        EXPECT_EQ(keystrokeForText(utf8), onAKey ? chr(code) : no) << code;
    }
    iconv_close(fromCodePage);
    // Printable ASCII is a single byte with the same value in UTF-8 and in code page 437, so no
    // conversion is needed. 127 is left out because it gives no keystroke.
    for (int code = 32; code <= 126; ++code) {
        EXPECT_EQ(keystrokeForText(std::string(1, static_cast<char>(code))), chr(code)) << code;
    }
}

using std::chrono::microseconds;

// What the program receives: extended 77 is the right arrow, 72 the up arrow, as in the tables
// above.
constexpr Keystroke right = Keystroke::extended(77);
constexpr Keystroke up = Keystroke::extended(72);
// Names the physical key, so that a release can be matched to its press. It is not typed, and it
// has nothing to do with the 77 above.
constexpr int rightKey = 79;
constexpr int upKey = 82;

// Each call to nextRepeat takes one repeat that is due and returns nothing when none is left. The
// count therefore leaves out those an earlier call in the same test has already taken.
int repeatsDue(Typematic& typematic, microseconds now) {
    int repeats = 0;
    while (typematic.nextRepeat(now)) {
        ++repeats;
    }
    return repeats;
}

TEST(Typematic, RepeatsAfterHalfASecondThenThirtyTimesASecond) {
    Typematic typematic;
    typematic.press(rightKey, right, microseconds{1'000'000});
    // Repeats fall at 1.5 s, then every 1/30 s: 1.533333, 1.566666, 1.6 s.
    EXPECT_EQ(repeatsDue(typematic, microseconds{1'499'999}), 0);
    // A repeat is due at its own microsecond and not only after it: there is none at 1,499,999 and
    // one at 1,500,000.
    EXPECT_EQ(typematic.nextRepeat(microseconds{1'500'000}), right);
    EXPECT_EQ(repeatsDue(typematic, microseconds{1'533'332}), 0);
    EXPECT_EQ(repeatsDue(typematic, microseconds{1'533'333}), 1);
    // A late look finds every repeat that fell due meanwhile: from 1.5 s to 2.5 s, both
    // included, 31 repeats fell due, two of which were taken above.
    EXPECT_EQ(repeatsDue(typematic, microseconds{2'500'000}), 29);
}

TEST(Typematic, OnlyTheLastKeyPressedRepeatsWhileHeld) {
    Typematic typematic;
    typematic.press(rightKey, right, microseconds{0});
    // Up takes over the repeat and starts its own half second, due at 800,000. Had right kept
    // repeating, the next check would find its repeats from 500,000 on.
    typematic.press(upKey, up, microseconds{300'000});
    EXPECT_EQ(repeatsDue(typematic, microseconds{799'999}), 0);
    EXPECT_EQ(typematic.nextRepeat(microseconds{800'000}), up);

    // Right no longer owns the repeat, so letting it go leaves up's alone, whose second repeat
    // falls at 833,333.
    typematic.release(rightKey);
    EXPECT_EQ(repeatsDue(typematic, microseconds{833'333}), 1);
    typematic.release(upKey);
    EXPECT_EQ(repeatsDue(typematic, microseconds{5'000'000}), 0);
}

TEST(Typematic, AKeyThatTypesNothingEndsTheRepeat) {
    Typematic typematic;
    typematic.press(rightKey, right, microseconds{0});
    // Ends the repeat without naming a key; right is still held here and stays silent all the
    // same.
    typematic.stop();
    EXPECT_EQ(repeatsDue(typematic, microseconds{5'000'000}), 0);
}

using Typed = std::vector<Keystroke>;

// A keyboard that goes on from where another's repeat stood types what that one would have.
TEST(LiveKeyboard, ResumesARepeatWhereItStood) {
    LiveKeyboard first;
    first.press(rightKey, key(PcKey::right), microseconds{0});
    // The press, and the repeats at 500000, 533333, 566666 and 600000 us.
    EXPECT_EQ(first.take(microseconds{600'000}), Typed(5, right));
    ASSERT_TRUE(first.repeat());

    // The second keyboard has an up arrow waiting in its queue and a repeat of its own, both of
    // which the resume has to replace.
    LiveKeyboard resumed;
    resumed.press(upKey, key(PcKey::up), microseconds{0});
    resumed.resume(first.repeat());
    EXPECT_EQ(resumed.repeat(), first.repeat());
    // Due at 633333, 666666 and 700000 us; the up typed before the resume is forgotten.
    EXPECT_EQ(resumed.take(microseconds{700'000}), Typed(3, right));
    // The repeat carries the number of its key, so this release ends it although this keyboard
    // never saw the press of the right arrow.
    resumed.release(rightKey, microseconds{710'000});
    EXPECT_EQ(resumed.repeat(), std::nullopt);

    // Resuming from no repeat is allowed and leaves the keyboard with nothing to type.
    resumed.resume(std::nullopt);
    EXPECT_EQ(resumed.take(microseconds{5'000'000}), Typed{});
}

TEST(LiveKeyboard, TypesInOrderUntilTaken) {
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    keyboard.release(rightKey, microseconds{10'000});
    // The key number only ties press and release together; what is typed comes from the press,
    // here Ctrl+A, which gives character 1.
    keyboard.press(upKey, ctrl(character('a')), microseconds{20'000});
    keyboard.release(upKey, microseconds{30'000});
    EXPECT_EQ(keyboard.take(microseconds{40'000}), (Typed{right, Keystroke::character(1)}));
    // Taking empties the queue, and with both keys let go nothing new has come in.
    EXPECT_EQ(keyboard.take(microseconds{50'000}), Typed{});
}

TEST(LiveKeyboard, AKeyThatTypesTextTypesItAndRepeatsIt) {
    constexpr int aKey = 4;
    LiveKeyboard keyboard;
    // The press of a printing key queues nothing yet; it waits for the text, which decides the
    // keystroke.
    keyboard.press(aKey, character('a'), microseconds{0});
    keyboard.typeText("A", microseconds{1'000});
    // Text that comes without a key pressed for it, such as that of the system's own repeat,
    // types nothing.
    keyboard.typeText("A", microseconds{30'000});
    EXPECT_EQ(keyboard.take(microseconds{499'999}), Typed{Keystroke::character('A')});
    // Counted from the press or from its text 1 ms later, two repeats are due by 535,000 us: at
    // 500,000 and 533,333, or at 501,000 and 534,333.
    EXPECT_EQ(keyboard.take(microseconds{535'000}),
              (Typed{Keystroke::character('A'), Keystroke::character('A')}));
    keyboard.release(aKey, microseconds{540'000});
    EXPECT_EQ(keyboard.take(microseconds{900'000}), Typed{});
}

TEST(LiveKeyboard, HostKeysTypeNothingAndLeaveTheRepeatAlone) {
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    // The press hands its meaning back to the caller, which is how the host learns of the command.
    EXPECT_EQ(keyboard.press(upKey, key(PcKey::f12), microseconds{100'000}).command,
              HostCommand::screenshot);
    // One right from the press and one from the repeat at 500,000 us, still on time although F12
    // was pressed in between.
    EXPECT_EQ(keyboard.take(microseconds{500'000}), (Typed{right, right}));
}

TEST(LiveKeyboard, TheTextOfAKeyLetGoBeforeItCameIsTypedOnceAndNotRepeated) {
    constexpr int aKey = 4;
    LiveKeyboard keyboard;
    keyboard.press(aKey, character('a'), microseconds{0});
    // The release comes before there is a keystroke to repeat. It must not cancel the text still
    // to come, but it has to keep that text from starting a repeat, or two seconds would bring
    // many more.
    keyboard.release(aKey, microseconds{1'000});
    keyboard.typeText("a", microseconds{2'000});
    EXPECT_EQ(keyboard.take(microseconds{2'000'000}), Typed{Keystroke::character('a')});
}

TEST(LiveKeyboard, TextWithoutItsKeyTypesNothing) {
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    // The right arrow typed its keystroke when it was pressed and waits for no text, so there is
    // no key this text could belong to.
    keyboard.typeText("a", microseconds{1'000});
    EXPECT_EQ(keyboard.take(microseconds{2'000}), Typed{right});
}

// A key pressed after a held one ends its repeat even when it types nothing by itself (Shift,
// whose key has no character); letting it go does not bring the repeat back.
TEST(LiveKeyboard, AKeyOfNoKeystrokePressedAfterAHeldOneEndsItsRepeat) {
    constexpr int shiftKey = 225;
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    // Shift comes at 0.1 s, before the first repeat at 0.5 s, so only the press of the right arrow
    // is left to take. The right arrow itself is never let go.
    keyboard.press(shiftKey, character(0), microseconds{100'000});
    keyboard.release(shiftKey, microseconds{200'000});
    EXPECT_EQ(keyboard.take(microseconds{2'000'000}), Typed{right});
}

// Shift let go before the letter: the letter repeats as typed, and its own release ends it.
TEST(LiveKeyboard, ALetterTypedWithShiftStopsRepeatingWhenLetGoAfterShift) {
    constexpr int shiftKey = 225;
    constexpr int aKey = 4;
    const Keystroke capitalA = Keystroke::character('A');
    LiveKeyboard keyboard;
    keyboard.press(shiftKey, character(0), microseconds{0});
    // The letter is the key pressed last, so the text that follows counts as its own and not as
    // Shift's.
    keyboard.press(aKey, shift(character('a')), microseconds{10'000});
    keyboard.typeText("A", microseconds{10'000});
    // The repeat belongs to the letter's key, so letting Shift go neither ends it nor turns the A
    // into a small one.
    keyboard.release(shiftKey, microseconds{300'000});
    // 0.51 s, 0.543333 s: two repeats before the release at 0.55 s.
    keyboard.release(aKey, microseconds{550'000});
    // One A from the text and two from the repeats; none follows up to 3 s, because the letter's
    // key was let go.
    EXPECT_EQ(keyboard.take(microseconds{3'000'000}), (Typed{capitalA, capitalA, capitalA}));
}

TEST(LiveKeyboard, FocusLostEndsTheRepeatOfAKeyStillHeld) {
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    // A window without focus may never be told that the key was let go, so the repeat has to end
    // here. The keystroke typed before stays in the queue.
    keyboard.focusLost();
    EXPECT_EQ(keyboard.take(microseconds{2'000'000}), Typed{right});
}

}  // namespace
}  // namespace zemrak
