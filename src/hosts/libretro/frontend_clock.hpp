#pragma once

#include <cstdint>

#include "machine/typematic.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// The clock of a frontend that calls the core once per video frame, 60 times a second: each
// call moves it on by exactly one video period, however fast the frontend really runs.
inline constexpr int callsPerSecond = 60;
inline constexpr int soundSampleRateHz = 48000;
inline constexpr int samplesPerCall = soundSampleRateHz / callsPerSecond;

// The units passed after this many calls, rounded down: the game's time it is then.
constexpr TimeUnits unitsAfterCalls(std::int64_t calls) {
    return calls * unitsPerTick * timerInputHz / (timerDivisor * callsPerSecond);
}

// The same moment on the clock the key repeat counts in.
constexpr Typematic::Time keyTimeAfterCalls(std::int64_t calls) {
    return Typematic::Time{calls * 1'000'000 / callsPerSecond};
}

}  // namespace zemrak
