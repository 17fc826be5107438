/*
 * Converts between nanoseconds and time units with integers alone, and keeps a time of day that is
 * read from the local clock once. TimeOfDayClock pairs one steady-clock reading with the
 * nanoseconds since midnight at that moment; both of its methods work from this fixed pair, so
 * they undo each other.
 */
#include "hosts/shared/time_of_day.hpp"

#include <array>
#include <ctime>

namespace zemrak {

namespace {

// Units per nanosecond: 1193180 * 32 / 65536 per second, that is 298295 / 512e9 per nanosecond.
constexpr std::int64_t unitsNumerator = 298295;
constexpr std::int64_t nanosecondsDenominator = 512'000'000'000;

std::int64_t localNanosecondsSinceMidnight(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // Measured from the second just converted, so whatever to_time_t rounded off comes back in the
    // sum.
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

std::string formattedLocalTime(const char* format, const std::tm& localTime) {
    std::array<char, 64> text{};
    // strftime returns 0 when the text and its terminator do not fit in 64 bytes, which gives an
    // empty string.
    const std::size_t length = std::strftime(text.data(), text.size(), format, &localTime);
    return std::string(text.data(), length);
}

// Both conversions split the larger number first, so that no product can overflow.
TimeUnits unitsAfterNanoseconds(std::int64_t nanoseconds) {
    const std::int64_t whole = nanoseconds / nanosecondsDenominator;
    const std::int64_t rest = nanoseconds % nanosecondsDenominator;
    return whole * unitsNumerator + rest * unitsNumerator / nanosecondsDenominator;
}

std::int64_t nanosecondsToReach(TimeUnits units) {
    const std::int64_t whole = units / unitsNumerator;
    const std::int64_t rest = units % unitsNumerator;
    // Adding the divisor less one rounds up: 1 unit needs 1716422 ns, since at 1716421 ns
    // unitsAfterNanoseconds still gives 0.
    return whole * nanosecondsDenominator +
           (rest * nanosecondsDenominator + unitsNumerator - 1) / unitsNumerator;
}

TimeOfDayClock::TimeOfDayClock()
    : anchor_(std::chrono::steady_clock::now()),
      anchorNanoseconds_(localNanosecondsSinceMidnight(std::chrono::system_clock::now())) {}

std::int64_t TimeOfDayClock::nanosecondsSinceMidnight() const {
    const auto elapsed = std::chrono::steady_clock::now() - anchor_;
    // Not wrapped at 24 hours: a session that runs past midnight gets values above 86400000000000.
    return anchorNanoseconds_ +
           std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}

std::chrono::steady_clock::time_point TimeOfDayClock::steadyTimeAt(
    std::int64_t nanosecondsSinceMidnight) const {
    return anchor_ + std::chrono::nanoseconds(nanosecondsSinceMidnight - anchorNanoseconds_);
}

}  // namespace zemrak
