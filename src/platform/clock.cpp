/*
 * Converts between time units and clock readings, and waits by sleeping from tick to tick until
 * the clock reaches a target.
 */
#include "platform/clock.hpp"

#include "platform/host_time.hpp"

namespace zemrak {

float clockReading(TimeUnits time) {
    const std::int64_t tick = (time / unitsPerTick) % ticksPerDay;
    const std::int64_t hundredths = tick * (timerDivisor * 100) / timerInputHz;
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

TimeUnits startTimeUnits(long long hundredthsSinceMidnight) {
    return unitsPerTick * (hundredthsSinceMidnight * timerInputHz / (timerDivisor * 100));
}

void waitForClock(HostTime& time, float mark, float seconds) {
    const float target = mark + seconds;
    for (;;) {
        const float reading = time.clock();
        // Past midnight the reading falls below mark: waiting 1 second from 86399.5, a reading of
        // 0.55 counts as 86400.55 and passes the target of 86400.5.
        if (reading >= target || (reading < mark && reading + 86400.0f >= target)) {
            return;
        }
        time.waitUntil(nextTickStart(time.now()));
    }
}

}  // namespace zemrak
