/*
 * Pins the conversion from time units to clock readings, and the wait built on it. A tick is 32
 * units, and readings change only on whole ticks. The wait tests start a VirtualHost at a chosen
 * unit and check the exact unit at which waitForClock returns.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include "machine/virtual_host.hpp"
#include "platform/host_time.hpp"

namespace zemrak {
namespace {

constexpr long long noon = 12LL * 360000;
constexpr TimeUnits noonTick = 786520;  // floor(4320000 * 1193180 / 6553600)

TEST(Clock, StartsOnTheWholeTickOfTheStartTime) {
    EXPECT_EQ(startTimeUnits(noon), 32 * noonTick);
    EXPECT_EQ(startTimeUnits(0), 0);
}

TEST(Clock, ReadsHundredthsOfTheTickCountAsA32BitFloat) {
    struct Case {
        TimeUnits units;
        float reading;
    };
    // 31 units into a tick still read the old value. A day is 1573040 ticks, so tick 2 * 1573040 +
    // 2 reads as tick 2, 0.10.
    const Case cases[] = {
        {32 * noonTick, 43199.99f},      {32 * noonTick + 31, 43199.99f},
        {32 * noonTick + 32, 43200.05f}, {32 * (noonTick + 2), 43200.10f},
        {32 * 1573039, 86399.94f},       {32 * 1573040, 0.0f},  // midnight wraps
        {32 * (1573040 + 1), 0.05f},     {32 * (2 * 1573040 + 2), 0.10f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockReading(c.units), c.reading) << c.units;
    }
}

class ClockWait : public ::testing::Test {
protected:
};

TEST_F(ClockWait, EndsOnTheFirstTickThatReadsATenthMore) {
    VirtualHost host(32 * noonTick);
    // 43199.99 + 0.1: 43200.05 is short, 43200.10 is enough.
    HostTime time(host);
    waitForClock(time, time.clock(), 0.1f);
    EXPECT_EQ(host.now(), 32 * (noonTick + 2));
}

// The mark still reads 43199.99 at 20 units into the tick, so the wait lasts 44 units, not 64.
TEST_F(ClockWait, MeasuresFromTheMarkNotFromTheTickStart) {
    VirtualHost host(32 * noonTick + 20);
    HostTime time(host);
    waitForClock(time, time.clock(), 0.1f);
    EXPECT_EQ(host.now(), 32 * (noonTick + 2));
}

TEST_F(ClockWait, EndsWhenMidnightPassesDuringThePause) {
    // 23:59:59.90 is tick 1573038, reading 86399.88; the next tick reads 86399.94, then 0.
    VirtualHost host(startTimeUnits(8639990));
    ASSERT_EQ(host.now(), 32 * 1573038);
    HostTime time(host);
    // The target, about 86399.98, lies above the day's last reading of 86399.94, so only the fall
    // to 0 can end this wait.
    waitForClock(time, time.clock(), 0.1f);
    EXPECT_EQ(host.now(), 32 * 1573040);
}

}  // namespace
}  // namespace zemrak
