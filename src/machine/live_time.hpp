#pragma once

#include <cstdint>
#include <optional>

#include "platform/time_units.hpp"

namespace zemrak {

// Time units passed after a span of nanoseconds, rounded down; exact integer arithmetic.
TimeUnits unitsAfterNanoseconds(std::int64_t nanoseconds);
// The first whole nanosecond at which unitsAfterNanoseconds reaches `units`.
std::int64_t nanosecondsToReach(TimeUnits units);

// The real time of day of a live host, in nanoseconds since the midnight before the program
// started; it keeps growing past later midnights.
class RealClock {
public:
    RealClock() = default;
    RealClock(const RealClock&) = delete;
    RealClock& operator=(const RealClock&) = delete;
    virtual ~RealClock() = default;

    virtual std::int64_t nanosecondsSinceMidnight() const = 0;
};

// Sleeps until the real clock reaches a moment, or less when something needs handling; the
// live time calls it again until that moment has come.
class Sleeper {
public:
    Sleeper() = default;
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;
    virtual ~Sleeper() = default;

    virtual void sleepUntil(std::int64_t nanosecondsSinceMidnight) = 0;
};

// The game's time on a live host: the virtual host's time model, paced by the real clock.
// The time starts at the real time of day, then moves only in waits, each ending exactly at
// its target once the real clock has got there; when a frame finds the real clock more than a
// tick ahead (the machine was suspended, stopped or too slow), it catches up in one move. So
// a live session is the same pure function of its start, its catch-ups and its keystrokes as
// a replay.
class LiveTime {
public:
    explicit LiveTime(const RealClock& clock);

    TimeUnits now() const { return now_; }
    // Sleeps until the real clock reaches `until`; the time is then exactly `until`. A target
    // that has passed leaves the time as it is.
    void waitUntil(TimeUnits until, Sleeper& sleeper);
    // As a frame is about to collect its keystrokes: moves the time forward to the real
    // clock's when that is more than a tick ahead, and returns the new time then.
    std::optional<TimeUnits> catchUp();

private:
    const RealClock& clock_;
    TimeUnits now_;
};

}  // namespace zemrak
