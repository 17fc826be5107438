#pragma once

#include <cstdint>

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

}  // namespace zemrak
