#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "machine/key_translation.hpp"
#include "machine/live_keyboard.hpp"
#include "machine/typematic.hpp"

namespace zemrak {
namespace {

constexpr std::optional<Keystroke> chr(int code) {
    return Keystroke::character(static_cast<std::uint8_t>(code));
}
constexpr std::optional<Keystroke> ext(int scanCode) {
    return Keystroke::extended(static_cast<std::uint8_t>(scanCode));
}

KeyPress key(PcKey pcKey) {
    return {pcKey};
}
KeyPress character(char c) {
    return {PcKey::other, c};
}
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
KeyPress numLock(KeyPress press) {
    press.numLock = true;
    return press;
}

const KeyMeaning typesText{HostCommand::none, std::nullopt, true};
const KeyMeaning nothing{};
KeyMeaning types(std::optional<Keystroke> keystroke) {
    return {HostCommand::none, keystroke, false};
}
KeyMeaning command(HostCommand hostCommand) {
    return {hostCommand, std::nullopt, false};
}

struct KeyCase {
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

using std::chrono::microseconds;

constexpr Keystroke right = Keystroke::extended(77);
constexpr Keystroke up = Keystroke::extended(72);
constexpr int rightKey = 79;
constexpr int upKey = 82;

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
    typematic.press(upKey, up, microseconds{300'000});
    EXPECT_EQ(repeatsDue(typematic, microseconds{799'999}), 0);
    EXPECT_EQ(typematic.nextRepeat(microseconds{800'000}), up);

    typematic.release(rightKey);
    EXPECT_EQ(repeatsDue(typematic, microseconds{833'333}), 1);
    typematic.release(upKey);
    EXPECT_EQ(repeatsDue(typematic, microseconds{5'000'000}), 0);
}

TEST(Typematic, AKeyThatTypesNothingEndsTheRepeat) {
    Typematic typematic;
    typematic.press(rightKey, right, microseconds{0});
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

    LiveKeyboard resumed;
    resumed.press(upKey, key(PcKey::up), microseconds{0});
    resumed.resume(first.repeat());
    EXPECT_EQ(resumed.repeat(), first.repeat());
    // Due at 633333, 666666 and 700000 us; the up typed before the resume is forgotten.
    EXPECT_EQ(resumed.take(microseconds{700'000}), Typed(3, right));
    resumed.release(rightKey, microseconds{710'000});
    EXPECT_EQ(resumed.repeat(), std::nullopt);

    resumed.resume(std::nullopt);
    EXPECT_EQ(resumed.take(microseconds{5'000'000}), Typed{});
}

TEST(LiveKeyboard, TypesInOrderUntilTaken) {
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    keyboard.release(rightKey, microseconds{10'000});
    keyboard.press(upKey, ctrl(character('a')), microseconds{20'000});
    keyboard.release(upKey, microseconds{30'000});
    EXPECT_EQ(keyboard.take(microseconds{40'000}), (Typed{right, Keystroke::character(1)}));
    EXPECT_EQ(keyboard.take(microseconds{50'000}), Typed{});
}

TEST(LiveKeyboard, AKeyThatTypesTextTypesItAndRepeatsIt) {
    constexpr int aKey = 4;
    LiveKeyboard keyboard;
    keyboard.press(aKey, character('a'), microseconds{0});
    keyboard.typeText("A", microseconds{1'000});
    // Text that comes without a key pressed for it, such as that of the system's own repeat,
    // types nothing.
    keyboard.typeText("A", microseconds{30'000});
    EXPECT_EQ(keyboard.take(microseconds{499'999}), Typed{Keystroke::character('A')});
    EXPECT_EQ(keyboard.take(microseconds{535'000}),
              (Typed{Keystroke::character('A'), Keystroke::character('A')}));
    keyboard.release(aKey, microseconds{540'000});
    EXPECT_EQ(keyboard.take(microseconds{900'000}), Typed{});
}

TEST(LiveKeyboard, HostKeysTypeNothingAndLeaveTheRepeatAlone) {
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    EXPECT_EQ(keyboard.press(upKey, key(PcKey::f12), microseconds{100'000}).command,
              HostCommand::screenshot);
    EXPECT_EQ(keyboard.take(microseconds{500'000}), (Typed{right, right}));
}

TEST(LiveKeyboard, TextWithoutItsKeyTypesNothing) {
    LiveKeyboard keyboard;
    keyboard.press(rightKey, key(PcKey::right), microseconds{0});
    keyboard.typeText("a", microseconds{1'000});
    EXPECT_EQ(keyboard.take(microseconds{2'000}), Typed{right});
}

}  // namespace
}  // namespace zemrak
