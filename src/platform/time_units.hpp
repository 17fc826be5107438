#pragma once

#include <cstdint>

namespace zemrak {

// Time is counted in units of 1/32 of a PC clock tick. Tones are timed in these units and the
// clock reads whole ticks, so one integer count serves both without rounding.
using TimeUnits = std::int64_t;

inline constexpr TimeUnits unitsPerTick = 32;
inline constexpr std::int64_t timerInputHz = 1193180;  // the PC timer's input clock
inline constexpr std::int64_t timerDivisor = 65536;    // one tick = 65536 / 1193180 s
inline constexpr std::int64_t ticksPerDay = 1573040;   // the BIOS tick count wraps here

constexpr TimeUnits tickStart(TimeUnits t) {
    return t - t % unitsPerTick;
}
constexpr TimeUnits nextTickStart(TimeUnits t) {
    return tickStart(t) + unitsPerTick;
}

}  // namespace zemrak
