#include "platform/clock.hpp"

#include "platform/host.hpp"

namespace zemrak {

float clockReading(TimeUnits time) {
    const std::int64_t tick = (time / unitsPerTick) % ticksPerDay;
    const std::int64_t hundredths = tick * (timerDivisor * 100) / timerInputHz;
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

TimeUnits startTimeUnits(long long hundredthsSinceMidnight) {
    return unitsPerTick * (hundredthsSinceMidnight * timerInputHz / (timerDivisor * 100));
}

void waitForClock(Host& host, float mark, float seconds) {
    const float target = mark + seconds;
    for (;;) {
        const TimeUnits now = host.now();
        const float reading = clockReading(now);
        if (reading >= target || (reading < mark && reading + 86400.0f >= target)) {
            return;
        }
        host.waitUntil(nextTickStart(now));
    }
}

}  // namespace zemrak
