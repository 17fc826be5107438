/*
 * Keeps one pair of moments, recording and real, and computes the rest from it with the speed and
 * the pause. Before the pause or the speed changes, the pair is moved to the present, so that the
 * time watched so far is kept and the new pace counts from there.
 */
#include "hosts/shared/watch_clock.hpp"

#include <algorithm>

#include "hosts/shared/time_of_day.hpp"

namespace zemrak {

TimeUnits WatchClock::at(std::int64_t realTime) const {
    if (paused_ || realTime <= anchorReal_) {
        return anchorRecording_;
    }
    const Speed& pace = speeds[speed_];
    return anchorRecording_ +
           unitsAfterNanoseconds((realTime - anchorReal_) * pace.numerator / pace.denominator);
}

std::int64_t WatchClock::realTimeOf(TimeUnits recordingTime) const {
    if (recordingTime <= anchorRecording_) {
        return anchorReal_;
    }
    if (paused_) {
        return never;
    }
    const Speed& pace = speeds[speed_];
    // Rounded up, so that the recording's time has reached its target by then.
    const std::int64_t span = nanosecondsToReach(recordingTime - anchorRecording_);
    // A span of 5 at 2x takes (5 * 1 + 2 - 1) / 2 = 3 real nanoseconds; 2 would reach only 4.
    return anchorReal_ + (span * pace.denominator + pace.numerator - 1) / pace.numerator;
}

void WatchClock::set(TimeUnits recordingTime, std::int64_t realTime) {
    anchorRecording_ = recordingTime;
    anchorReal_ = realTime;
}

void WatchClock::togglePause(std::int64_t realTime) {
    set(at(realTime), realTime);
    paused_ = !paused_;
}

void WatchClock::changeSpeed(int steps, std::int64_t realTime) {
    set(at(realTime), realTime);
    const auto wanted = static_cast<std::ptrdiff_t>(speed_) + steps;
    speed_ = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(wanted, 0, static_cast<std::ptrdiff_t>(speeds.size()) - 1));
}

TimeUnits WatchClock::realLength(TimeUnits recordingLength) const {
    const Speed& pace = speeds[speed_];
    // A length of 3 at 4x would divide down to 0, so one unit is the least.
    return std::max<TimeUnits>(1, recordingLength * pace.denominator / pace.numerator);
}

}  // namespace zemrak
