#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

#include "machine/live_time.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// The local date and time now, for naming what a session leaves behind.
std::tm localTimeNow();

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
