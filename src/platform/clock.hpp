#pragma once

#include "platform/time_units.hpp"

namespace zemrak {

class HostTime;

// Seconds since midnight as the PC reads them: the tick count turned into hundredths, then
// into seconds rounded to a 32-bit float. Advances once per tick and wraps at midnight.
float clockReading(TimeUnits time);

// The first whole tick of a time of day given in hundredths of a second.
TimeUnits startTimeUnits(long long hundredthsSinceMidnight);

// Waits until the clock reads at least `seconds` more than `mark`, reading it at every tick
// and sleeping in between; a midnight passed meanwhile counts as a day more.
void waitForClock(HostTime& time, float mark, float seconds);

}  // namespace zemrak
