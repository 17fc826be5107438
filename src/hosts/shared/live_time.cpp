/*
 * Holds a game time that moves only in waitUntil and catchUp, both measured against the real
 * clock.
 */
#include "hosts/shared/live_time.hpp"

#include "hosts/shared/time_of_day.hpp"

namespace zemrak {

LiveTime::LiveTime(const RealClock& clock)
    : clock_(clock), now_(unitsAfterNanoseconds(clock.nanosecondsSinceMidnight())) {}

void LiveTime::waitUntil(TimeUnits until, Sleeper& sleeper) {
    if (until <= now_) {
        return;
    }
    const std::int64_t due = nanosecondsToReach(until);
    while (clock_.nanosecondsSinceMidnight() < due) {
        sleeper.sleepUntil(due);
    }
    // Takes the target, not the clock, so that oversleeping never shows in the game's time.
    now_ = until;
}

std::optional<TimeUnits> LiveTime::catchUp() {
    const TimeUnits real = unitsAfterNanoseconds(clock_.nanosecondsSinceMidnight());
    // A lag of exactly one tick is still left alone.
    if (real - now_ <= unitsPerTick) {
        return std::nullopt;
    }
    now_ = real;
    return now_;
}

}  // namespace zemrak
