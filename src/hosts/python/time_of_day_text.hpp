#pragma once

#include <string>
#include <string_view>

namespace zemrak {

inline constexpr long long hundredthsPerDay = 24LL * 60 * 60 * 100;

// Reads a time of day written as the replay tool's --start takes it, HH:MM:SS or HH:MM:SS.hh,
// into hundredths since midnight. Throws std::invalid_argument saying what is wrong.
long long readTimeOfDay(std::string_view text);

// The same time written as HH:MM:SS.hh, for 0 <= hundredths < hundredthsPerDay.
std::string timeOfDayText(long long hundredths);

}  // namespace zemrak
