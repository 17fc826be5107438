#include <gtest/gtest.h>

#include <optional>

#include "hosts/shared/key_translation.hpp"
#include "hosts/shared/typematic.hpp"

namespace zemrak {
namespace {

TEST(KeyTranslation, NamedKeysDeliverThePcKeystrokes) {
    struct Case {
        KeyPress press;
        std::optional<Keystroke> keystroke;
    };
    const Case cases[] = {
        {{NamedKey::up}, Keystroke::extended(72)},
        {{NamedKey::left}, Keystroke::extended(75)},
        {{NamedKey::right}, Keystroke::extended(77)},
        {{NamedKey::down}, Keystroke::extended(80)},
        {{NamedKey::enter}, Keystroke::character(13)},
        {{NamedKey::escape}, Keystroke::character(27)},
        {{NamedKey::up, true}, Keystroke::extended(72)},
        {{NamedKey::other}, std::nullopt},
        // Host keys never reach the game.
        {{NamedKey::enter, true}, std::nullopt},
        {{NamedKey::f11}, std::nullopt},
        {{NamedKey::f12}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keystrokeFor(c.press), c.keystroke)
            << static_cast<int>(c.press.key) << " alt " << c.press.alt;
    }
}

TEST(KeyTranslation, HostKeysToggleFullscreenAndTakeScreenshots) {
    EXPECT_EQ(hostCommandFor({NamedKey::enter, true}), HostCommand::toggleFullscreen);
    EXPECT_EQ(hostCommandFor({NamedKey::f11}), HostCommand::toggleFullscreen);
    EXPECT_EQ(hostCommandFor({NamedKey::f12}), HostCommand::screenshot);
    EXPECT_EQ(hostCommandFor({NamedKey::enter}), HostCommand::none);
    EXPECT_EQ(hostCommandFor({NamedKey::escape, true}), HostCommand::none);
}

TEST(KeyTranslation, TextGivesOnePrintableAsciiCharacter) {
    EXPECT_EQ(keystrokeForText("a"), Keystroke::character('a'));
    EXPECT_EQ(keystrokeForText("A"), Keystroke::character('A'));
    EXPECT_EQ(keystrokeForText(" "), Keystroke::character(32));
    EXPECT_EQ(keystrokeForText("~"), Keystroke::character(126));
    EXPECT_EQ(keystrokeForText("\x7f"), std::nullopt);
    EXPECT_EQ(keystrokeForText("\xc3\xa9"), std::nullopt);  // e acute in UTF-8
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

}  // namespace
}  // namespace zemrak
