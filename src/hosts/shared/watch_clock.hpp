#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/time_units.hpp"

namespace zemrak {

// What a watch does the same in the window and in the page: Left and Right seek this far, a
// tone this far behind the watch's time is passed over rather than played late, and while the
// recording's end is not known yet it is looked for in slices of this many frames, a few
// milliseconds each, with this pause for the events between.
inline constexpr TimeUnits watchSeekUnits = 10 * timerInputHz * unitsPerTick / timerDivisor;
inline constexpr TimeUnits staleToneUnits = 2 * unitsPerTick;
inline constexpr long long lookAheadFrames = 2000;
inline constexpr std::int64_t lookAheadPauseNanoseconds = 2'000'000;

// The time of a recording being watched, on the real clock: it runs at the speed chosen and
// stands still while paused. Real times are nanoseconds, as the host's clock gives them.
class WatchClock {
public:
    struct Speed {
        int numerator;
        int denominator;
        std::string_view name;
    };
    static constexpr std::array<Speed, 4> speeds{{
        {1, 2, "1/2x"},
        {1, 1, "1x"},
        {2, 1, "2x"},
        {4, 1, "4x"},
    }};

    WatchClock(TimeUnits recordingTime, std::int64_t realTime)
        : anchorRecording_(recordingTime), anchorReal_(realTime) {}

    // The recording's time at this real time.
    TimeUnits at(std::int64_t realTime) const;
    // The first real time at which the recording's time reaches `recordingTime`; for a
    // paused clock, `never`.
    std::int64_t realTimeOf(TimeUnits recordingTime) const;
    // The recording's time is `recordingTime` from this real time on.
    void set(TimeUnits recordingTime, std::int64_t realTime);
    void togglePause(std::int64_t realTime);
    // One speed faster (`steps` 1) or slower (-1), within 1/2x to 4x.
    void changeSpeed(int steps, std::int64_t realTime);

    bool paused() const { return paused_; }
    const Speed& speed() const { return speeds[speed_]; }
    // A sound that lasts this long in the recording's time lasts this long in the real time.
    TimeUnits realLength(TimeUnits recordingLength) const;

    static constexpr std::int64_t never = INT64_MAX;

private:
    TimeUnits anchorRecording_;
    std::int64_t anchorReal_;
    std::size_t speed_ = 1;
    bool paused_ = false;
};

}  // namespace zemrak
