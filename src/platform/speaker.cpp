/*
 * Plays tones one after another: each starts at the current time or at the previous tone's end,
 * whichever is later.
 */
#include "platform/speaker.hpp"

#include <cmath>
#include <string>

#include "platform/fatal_error.hpp"
#include "platform/host_time.hpp"

namespace zemrak {

TimeUnits Speaker::toneLengthUnits(double durationTicks) {
    // Halves round away from zero: 0.75 ticks gives 16.5, so 17, then 17 + 8 = 25 units.
    const auto periods = static_cast<TimeUnits>(std::lround(22.0 * durationTicks));
    return periods + periods / 2;
}

void Speaker::tone(HostTime& time, int frequencyHz, double durationTicks) {
    if (frequencyHz < lowestHz || frequencyHz > highestHz) {
        throw FatalError("a tone of " + std::to_string(frequencyHz) + " Hz");
    }
    TimeUnits start = time.now();
    if (start < toneEnd_) {
        time.waitUntil(toneEnd_);
        // The stored end, not a fresh clock reading, so that queued tones join exactly.
        start = toneEnd_;
    }
    const TimeUnits length = toneLengthUnits(durationTicks);
    time.host().startTone({frequencyHz, durationTicks, start, length});
    toneEnd_ = start + length;
}

}  // namespace zemrak
