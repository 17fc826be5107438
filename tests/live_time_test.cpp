/*
 * Checks LiveTime against a real clock that the tests move by hand. The game's time starts from
 * the time of day and then stands still while real time passes, until waitUntil or catchUp moves
 * it. FakeReal is clock and sleeper in one, so a sleep itself advances real time, and its list of
 * targets shows how often a wait slept.
 */
#include "machine/live_time.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hosts/shared/time_of_day.hpp"

namespace zemrak {
namespace {

// A real clock that moves only when told to, and a sleeper that moves it to its target, or,
// `earlyWakes` times, to a millisecond before it (an event woke it).
class FakeReal final : public RealClock, public Sleeper {
public:
    explicit FakeReal(std::int64_t ns) : ns_(ns) {}

    std::int64_t nanosecondsSinceMidnight() const override { return ns_; }
    void sleepUntil(std::int64_t target) override {
        sleeps.push_back(target);
        // The max keeps the clock from running back when an early wake would fall before the
        // present.
        ns_ = std::max(ns_, earlyWakes > 0 ? target - 1'000'000 : target);
        earlyWakes = std::max(earlyWakes - 1, 0);
    }
    void pass(std::int64_t ns) { ns_ += ns; }

    std::vector<std::int64_t> sleeps;
    int earlyWakes = 0;

private:
    std::int64_t ns_;
};

constexpr TimeUnits noonUnits = 25'168'928;  // the first tick of 12:00:00

TEST(LiveTime, StartsAtTheRealTimeOfDayRoundedDownToAUnit) {
    const FakeReal justReached(nanosecondsToReach(noonUnits + 7));
    EXPECT_EQ(LiveTime(justReached).now(), noonUnits + 7);
    const FakeReal justBefore(nanosecondsToReach(noonUnits + 8) - 1);
    EXPECT_EQ(LiveTime(justBefore).now(), noonUnits + 7);
}

TEST(LiveTime, AWaitSleepsUntilTheRealClockGetsThereAndEndsExactlyAtItsTarget) {
    FakeReal real(nanosecondsToReach(noonUnits));
    LiveTime time(real);
    real.pass(1'000'000);  // the frame's work: a millisecond of real time, none of the game's
    EXPECT_EQ(time.now(), noonUnits);

    real.earlyWakes = 2;
    time.waitUntil(noonUnits + 32, real);
    EXPECT_EQ(time.now(), noonUnits + 32);
    EXPECT_GE(real.nanosecondsSinceMidnight(), nanosecondsToReach(noonUnits + 32));
    // Two early wakes and one full sleep make three, all with the same absolute target, so a wait
    // must look at the clock again after each sleep.
    EXPECT_EQ(real.sleeps, std::vector<std::int64_t>(3, nanosecondsToReach(noonUnits + 32)));
}

TEST(LiveTime, AWaitWhoseTargetTheRealClockHasPassedDoesNotSleep) {
    FakeReal real(nanosecondsToReach(noonUnits));
    LiveTime time(real);
    real.pass(500'000'000);
    time.waitUntil(noonUnits + 16, real);
    EXPECT_EQ(time.now(), noonUnits + 16);
    // A target already behind the game's time changes nothing: 10 after 16 leaves it at 16.
    time.waitUntil(noonUnits + 10, real);
    EXPECT_EQ(time.now(), noonUnits + 16);
    EXPECT_TRUE(real.sleeps.empty());
}

TEST(LiveTime, CatchesUpOnlyWhenTheRealClockIsMoreThanATickAhead) {
    FakeReal real(nanosecondsToReach(noonUnits));
    LiveTime time(real);
    // A lead of exactly 32 units, one tick, is tolerated; the one unit more passed below makes 33
    // and triggers the catch-up.
    real.pass(nanosecondsToReach(noonUnits + 32) - nanosecondsToReach(noonUnits));
    EXPECT_EQ(time.catchUp(), std::nullopt);
    EXPECT_EQ(time.now(), noonUnits);

    real.pass(nanosecondsToReach(noonUnits + 33) - nanosecondsToReach(noonUnits + 32));
    EXPECT_EQ(time.catchUp(), noonUnits + 33);
    EXPECT_EQ(time.now(), noonUnits + 33);
    EXPECT_EQ(time.catchUp(), std::nullopt);
}

}  // namespace
}  // namespace zemrak
