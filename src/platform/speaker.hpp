#pragma once

#include "platform/time_units.hpp"

namespace zemrak {

class HostTime;

// The speaker's timing: a tone starts when the previous one has ended and the call returns
// while it sounds.
class Speaker {
public:
    static constexpr int lowestHz = 37;
    static constexpr int highestHz = 32767;

    // n = 22 x duration rounded, sounding n + floor(n / 2) units: 16 for half a tick, 33 for one.
    static TimeUnits toneLengthUnits(double durationTicks);

    // Waits only while an earlier tone still sounds. A frequency outside 37..32767 Hz is
    // refused with a FatalError.
    void tone(HostTime& time, int frequencyHz, double durationTicks);

    TimeUnits toneEnd() const { return toneEnd_; }
    // For a save state's return: the end of the last tone started.
    void restoreToneEnd(TimeUnits end) { toneEnd_ = end; }

private:
    TimeUnits toneEnd_ = 0;
};

}  // namespace zemrak
