#pragma once

#include <limits>

#include "platform/time_units.hpp"

namespace zemrak {

class Host;

// Seconds since midnight as the PC reads them: the tick count turned into hundredths, then
// into seconds rounded to a 32-bit float. Advances once per tick and wraps at midnight.
float clockReading(TimeUnits time);

// clockReading with a memory of the last tick read: the game reads the clock for every random
// draw, a few hundred times a frame, nearly always within one tick.
class ClockReader {
public:
    float read(TimeUnits time) {
        const TimeUnits tick = time / unitsPerTick;
        if (tick != lastTick_) {
            lastTick_ = tick;
            lastReading_ = clockReading(time);
        }
        return lastReading_;
    }

private:
    TimeUnits lastTick_ = std::numeric_limits<TimeUnits>::min();  // no tick read yet
    float lastReading_ = 0;
};

// The first whole tick of a time of day given in hundredths of a second.
TimeUnits startTimeUnits(long long hundredthsSinceMidnight);

// Waits until the clock reads at least `seconds` more than `mark`, reading it at every tick
// and sleeping in between; a midnight passed meanwhile counts as a day more.
void waitForClock(Host& host, float mark, float seconds);

}  // namespace zemrak
