/*
 * Copies the host's time and derives the clock values from it once per tick.
 */
#include "platform/host_time.hpp"

#include "platform/clock.hpp"
#include "platform/generator.hpp"

namespace zemrak {

void HostTime::refresh() {
    now_ = host_.now();
    const TimeUnits tick = now_ / unitsPerTick;
    // The starting tick_ differs from the first tick read, so construction fills both values.
    if (tick != tick_) {
        tick_ = tick;
        clock_ = clockReading(now_);
        clockSeedWord_ = Generator::seedWordOf(static_cast<double>(clock_));
    }
}

}  // namespace zemrak
