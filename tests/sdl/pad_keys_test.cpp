/*
 * Drives PadKeys with button and stick changes, and compares the key presses and releases it
 * returns. PadKeys keeps what each controller holds between calls, so the order of calls within a
 * test matters: a call returns just the changes it causes, and an empty list when the keys stay as
 * they were. No controller or SDL event is involved.
 */
#include "hosts/sdl/pad_keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace zemrak {
namespace {

// A PadKey without its id, for the tests where the key and its direction matter and the number
// does not.
struct Change {
    PcKey key;
    bool pressed;
    bool operator==(const Change&) const = default;
};

std::vector<Change> changes(const std::vector<PadKey>& keys) {
    std::vector<Change> result;
    result.reserve(keys.size());
    for (const PadKey& key : keys) {
        result.push_back({key.key, key.pressed});
    }
    return result;
}

constexpr PcKey up = PcKey::up;
constexpr PcKey down = PcKey::down;
constexpr PcKey left = PcKey::left;
constexpr PcKey right = PcKey::right;

TEST(PadKeys, ButtonsAreTheArrowsEnterAndEsc) {
    struct Case {
        PadButton button;
        PcKey key;
    };
    const Case cases[] = {
        {PadButton::dpadUp, up},          {PadButton::dpadDown, down},
        {PadButton::dpadLeft, left},      {PadButton::dpadRight, right},
        {PadButton::a, PcKey::enter},     {PadButton::start, PcKey::enter},
        {PadButton::back, PcKey::escape},
    };
    for (const Case& c : cases) {
        // A new PadKeys for each case, so that enter held by one button cannot hide the press of
        // the next.
        PadKeys pad;
        const std::vector<PadKey> press = pad.button(0, c.button, true);
        const std::vector<PadKey> release = pad.button(0, c.button, false);
        ASSERT_EQ(press.size(), 1U);
        ASSERT_EQ(release.size(), 1U);
        EXPECT_EQ((Change{press[0].key, press[0].pressed}), (Change{c.key, true}));
        EXPECT_EQ((Change{release[0].key, release[0].pressed}), (Change{c.key, false}));
        EXPECT_EQ(press[0].id, release[0].id) << "a release must find its press";
        EXPECT_LT(press[0].id, 0) << "apart from the keyboard's scancodes";
    }
}

TEST(PadKeys, TheStickHoldsFromHalfWayAndLetsGoWithinAQuarter) {
    PadKeys pad;
    EXPECT_EQ(changes(pad.stick(0, -16383, 0)), (std::vector<Change>{}));
    // A press needs 16384, half of the axis's range; one less did nothing above. Once held, the
    // arrow stays down at 8192 and is let go at 8191, so a stick trembling around the half-way
    // point does not type repeatedly.
    EXPECT_EQ(changes(pad.stick(0, -16384, 0)), (std::vector<Change>{{left, true}}));
    EXPECT_EQ(changes(pad.stick(0, -8192, 0)), (std::vector<Change>{}));
    EXPECT_EQ(changes(pad.stick(0, -8191, 0)), (std::vector<Change>{{left, false}}));
    // Down is positive; a diagonal holds two arrows, and leaving it lets both go.
    EXPECT_EQ(changes(pad.stick(0, 32767, 32767)),
              (std::vector<Change>{{down, true}, {right, true}}));
    // One call may both release and press. The changes come in the order up, down, left, right,
    // not releases first, and the comparison depends on it. -32768 is the lowest value of an axis
    // and has no positive counterpart in 16 bits.
    EXPECT_EQ(changes(pad.stick(0, 0, -32768)),
              (std::vector<Change>{{up, true}, {down, false}, {right, false}}));
}

TEST(PadKeys, AnArrowIsHeldWhileTheDpadOrTheStickHoldsIt) {
    PadKeys pad;
    EXPECT_EQ(changes(pad.button(0, PadButton::dpadLeft, true)),
              (std::vector<Change>{{left, true}}));
    // The stick joins an arrow that is already down, so there is no second press. Letting go of
    // the pad then releases nothing, as the stick still holds; the release comes when the last
    // holder lets go.
    EXPECT_EQ(changes(pad.stick(0, -30000, 0)), (std::vector<Change>{}));
    EXPECT_EQ(changes(pad.button(0, PadButton::dpadLeft, false)), (std::vector<Change>{}));
    EXPECT_EQ(changes(pad.stick(0, 0, 0)), (std::vector<Change>{{left, false}}));
}

TEST(PadKeys, AControllerUnpluggedLetsGoOfWhatItHeld) {
    PadKeys pad;
    // The ids are kept from the presses because the releases made by removed must carry the same
    // ones.
    const int downId = pad.button(3, PadButton::dpadDown, true).at(0).id;
    const int aId = pad.button(3, PadButton::a, true).at(0).id;
    pad.button(4, PadButton::dpadDown, true);
    const std::vector<PadKey> released = pad.removed(3);
    EXPECT_EQ(released, (std::vector<PadKey>{{down, false, downId}, {PcKey::enter, false, aId}}));
    // The first removal forgot what was held, so a second one has nothing to release.
    EXPECT_TRUE(pad.removed(3).empty());
    // The other controller still holds its arrow; plugged in again, the first starts afresh.
    EXPECT_EQ(changes(pad.removed(4)), (std::vector<Change>{{down, false}}));
    EXPECT_EQ(changes(pad.button(3, PadButton::dpadDown, false)), (std::vector<Change>{}));
}

TEST(PadKeys, EveryKeyOfEveryControllerHasAnIdOfItsOwn) {
    PadKeys pad;
    std::set<int> ids;
    for (const int controller : {0, 1, 7}) {
        for (const PadButton button :
             {PadButton::dpadUp, PadButton::dpadDown, PadButton::dpadLeft, PadButton::dpadRight,
              PadButton::a, PadButton::start, PadButton::back}) {
            // Nothing is released here, yet at(0) needs a press from each button. A and start both
            // mean enter but must still press separately, under different ids.
            ids.insert(pad.button(controller, button, true).at(0).id);
        }
    }
    // Three controllers with seven buttons each; a shared id would make the set smaller.
    EXPECT_EQ(ids.size(), 21U);
}

}  // namespace
}  // namespace zemrak
