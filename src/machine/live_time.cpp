#include "machine/live_time.hpp"

namespace zemrak {

namespace {

// Units per nanosecond: 1193180 * 32 / 65536 per second, that is 298295 / 512e9 per nanosecond.
constexpr std::int64_t unitsNumerator = 298295;
constexpr std::int64_t nanosecondsDenominator = 512'000'000'000;

}  // namespace

// Both conversions split the larger number first, so that no product can overflow.
TimeUnits unitsAfterNanoseconds(std::int64_t nanoseconds) {
    const std::int64_t whole = nanoseconds / nanosecondsDenominator;
    const std::int64_t rest = nanoseconds % nanosecondsDenominator;
    return whole * unitsNumerator + rest * unitsNumerator / nanosecondsDenominator;
}

std::int64_t nanosecondsToReach(TimeUnits units) {
    const std::int64_t whole = units / unitsNumerator;
    const std::int64_t rest = units % unitsNumerator;
    return whole * nanosecondsDenominator +
           (rest * nanosecondsDenominator + unitsNumerator - 1) / unitsNumerator;
}

}  // namespace zemrak
