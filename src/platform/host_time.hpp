#pragma once

#include <cstdint>
#include <limits>

#include "platform/host.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

class KeyboardBuffer;

// The host's time as the game sees it, with the clock reading at that time. By the host's
// contract the time moves only inside waitUntil() and collectKeys(), and the game makes those
// calls through here, so the copy kept here is always the host's own: reading the time, the
// clock or the clock's seed word costs no call into the host, though the game reads the clock
// for every random draw.
class HostTime {
public:
    explicit HostTime(Host& host) : host_(host) { refresh(); }
    HostTime(const HostTime&) = delete;
    HostTime& operator=(const HostTime&) = delete;

    Host& host() const { return host_; }
    TimeUnits now() const { return now_; }
    // clockReading(now()).
    float clock() const { return clock_; }
    // The generator's seed word for the clock reading widened to a 64-bit float, as a random
    // draw's first reseed takes it; like the reading, it changes only from one tick to the next.
    std::uint32_t clockSeedWord() const { return clockSeedWord_; }

    void waitUntil(TimeUnits until) {
        host_.waitUntil(until);
        refresh();
    }
    void collectKeys(KeyboardBuffer& keyboard) {
        host_.collectKeys(keyboard);
        refresh();
    }

private:
    void refresh();

    Host& host_;
    TimeUnits now_ = 0;
    TimeUnits tick_ = std::numeric_limits<TimeUnits>::min();  // no tick read yet
    float clock_ = 0;
    std::uint32_t clockSeedWord_ = 0;
};

}  // namespace zemrak
