/*
 * Reads the wall clock once, at construction, and from then on adds the steady clock's progress to
 * that reading. A session that runs past midnight therefore counts on beyond 24 hours instead of
 * returning to zero.
 */
#include "hosts/shared/time_of_day.hpp"

#include <ctime>

namespace zemrak {

namespace {

std::int64_t localNanosecondsSinceMidnight(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // to_time_t may truncate or round. As the same second is subtracted here, the sum is right
    // either way, with a negative part after rounding up.
    const auto subSecond = when - std::chrono::system_clock::from_time_t(seconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::int64_t secondsOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return secondsOfDay * 1'000'000'000 +
           std::chrono::duration_cast<std::chrono::nanoseconds>(subSecond).count();
}

}  // namespace

std::tm localTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

TimeOfDayClock::TimeOfDayClock()
    : anchor_(std::chrono::steady_clock::now()),
      anchorNanoseconds_(localNanosecondsSinceMidnight(std::chrono::system_clock::now())) {}

std::int64_t TimeOfDayClock::nanosecondsSinceMidnight() const {
    const auto elapsed = std::chrono::steady_clock::now() - anchor_;
    return anchorNanoseconds_ +
           std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}

std::chrono::steady_clock::time_point TimeOfDayClock::steadyTimeAt(
    std::int64_t nanosecondsSinceMidnight) const {
    // The inverse of nanosecondsSinceMidnight: a second past the anchor's reading gives anchor_
    // plus one second.
    return anchor_ + std::chrono::nanoseconds(nanosecondsSinceMidnight - anchorNanoseconds_);
}

}  // namespace zemrak
