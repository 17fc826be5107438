#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "hosts/shared/live_time.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// Time units passed after a span of nanoseconds, rounded down; exact integer arithmetic.
TimeUnits unitsAfterNanoseconds(std::int64_t nanoseconds);
// The first whole nanosecond at which unitsAfterNanoseconds reaches `units`.
std::int64_t nanosecondsToReach(TimeUnits units);

// The local date and time now, for naming what a session leaves behind.
std::tm localTimeNow();
// A local time as strftime's `format` writes it, up to 63 characters.
std::string formattedLocalTime(const char* format, const std::tm& localTime);

// The time of day, counted from the midnight before the program started: read once from the
// local clock, then carried on by the steady clock, so that setting the system clock or a
// change to summer time cannot make the game's time jump.
class TimeOfDayClock final : public RealClock {
public:
    TimeOfDayClock();

    std::int64_t nanosecondsSinceMidnight() const override;
    std::chrono::steady_clock::time_point steadyTimeAt(std::int64_t nanosecondsSinceMidnight) const;

private:
    std::chrono::steady_clock::time_point anchor_;
    std::int64_t anchorNanoseconds_;
};

}  // namespace zemrak
