/*
 * Pins down the queue between push and read: keystrokes come out oldest first, a full queue
 * refuses new ones, and an empty queue reads as empty text. Each read takes one keystroke out, so
 * the tests push first and then drain what they expect.
 */
#include "platform/keyboard_buffer.hpp"

#include <gtest/gtest.h>

namespace zemrak {
namespace {

TEST(KeyboardBuffer, ReadsOldestFirstAsOneOrTwoCharacters) {
    KeyboardBuffer keyboard;
    EXPECT_TRUE(keyboard.read().empty());
    keyboard.push(Keystroke::extended(keys::right));
    keyboard.push(Keystroke::character(keys::enter));
    const KeyText right = keyboard.read();
    EXPECT_EQ(right.size(), 2);
    // An extended key reads as a 0 followed by its scan code. The leading 0 must not pass for a
    // character of its own, hence the is(0) check below.
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[1], 77);
    EXPECT_TRUE(right.isExtended(keys::right));
    EXPECT_FALSE(right.is(0));
    const KeyText enter = keyboard.read();
    EXPECT_TRUE(enter.is(keys::enter));
    EXPECT_FALSE(enter.isExtended(keys::enter));
    EXPECT_TRUE(keyboard.read().empty());
}

TEST(KeyboardBuffer, HoldsFifteenKeystrokesAndDropsTheRest) {
    KeyboardBuffer keyboard;
    for (int i = 1; i <= 15; ++i) {
        EXPECT_TRUE(keyboard.push(Keystroke::character(static_cast<std::uint8_t>(64 + i))));
    }
    // The sixteenth push is refused and overwrites nothing: the reads below still get codes 65 to
    // 79.
    EXPECT_FALSE(keyboard.push(Keystroke::character('z')));
    EXPECT_EQ(keyboard.pending(), 15);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_TRUE(keyboard.read().is(static_cast<std::uint8_t>(64 + i)));
    }
    EXPECT_TRUE(keyboard.read().empty());
}

TEST(KeyboardBuffer, DiscardDropsEverythingWaitingAndLaterKeysStillArrive) {
    KeyboardBuffer keyboard;
    for (int round = 0; round < 20; ++round) {  // wraps the ring several times
        keyboard.push(Keystroke::extended(keys::up));
        keyboard.push(Keystroke::character(keys::escape));
        keyboard.discardAll();
        EXPECT_EQ(keyboard.pending(), 0);
        keyboard.push(Keystroke::character(keys::space));
        EXPECT_TRUE(keyboard.read().is(keys::space));
    }
}

}  // namespace
}  // namespace zemrak
