#include "hosts/shared/time_of_day.hpp"

#include <gtest/gtest.h>

namespace zemrak {
namespace {

// One unit is 65536 / 1193180 / 32 s, 1.7164 ms: 582.6 units a second, a tick 54925493.2 ns.
TEST(TimeOfDay, NanosecondsBecomeWholeUnitsRoundedDown) {
    EXPECT_EQ(unitsAfterNanoseconds(0), 0);
    EXPECT_EQ(unitsAfterNanoseconds(1'000'000'000), 582);
    EXPECT_EQ(unitsAfterNanoseconds(54'925'493), 31);
    EXPECT_EQ(unitsAfterNanoseconds(54'925'494), 32);
    // A day is 50337281.25 units; a month of them still counts without overflow.
    EXPECT_EQ(unitsAfterNanoseconds(86'400'000'000'000), 50'337'281);
    EXPECT_EQ(unitsAfterNanoseconds(30 * 86'400'000'000'000), 1'510'118'437);
}

TEST(TimeOfDay, WaitingForAUnitEndsAtItsFirstNanosecond) {
    EXPECT_EQ(nanosecondsToReach(32), 54'925'494);
    for (const TimeUnits units : {TimeUnits{1}, TimeUnits{582}, TimeUnits{298295},
                                  TimeUnits{50'337'281}, TimeUnits{1'510'118'437}}) {
        const std::int64_t reached = nanosecondsToReach(units);
        EXPECT_EQ(unitsAfterNanoseconds(reached), units);
        EXPECT_EQ(unitsAfterNanoseconds(reached - 1), units - 1);
    }
}

}  // namespace
}  // namespace zemrak
