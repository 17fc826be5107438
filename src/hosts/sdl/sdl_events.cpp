#include "hosts/sdl/sdl_events.hpp"

#include <algorithm>
#include <thread>

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Long waits still wake now and then; events wake them anyway.
constexpr std::int64_t longestSleepMs = 1000;

}  // namespace

bool nextEventBefore(const TimeOfDayClock& clock, std::int64_t until, SDL_Event& event) {
    for (;;) {
        const std::int64_t left = until - clock.nanosecondsSinceMidnight();
        if (left <= 0) {
            return SDL_PollEvent(&event) == 1;
        }
        // SDL's wait counts whole milliseconds of its own clock and may end up to one late, so
        // it stops a millisecond short and a precise sleep takes the rest.
        if (left >= 2 * nanosecondsPerMillisecond) {
            const auto timeoutMs =
                static_cast<int>(std::min(left / nanosecondsPerMillisecond - 1, longestSleepMs));
            if (SDL_WaitEventTimeout(&event, timeoutMs) == 1) {
                return true;
            }
        } else {
            if (SDL_PollEvent(&event) == 1) {
                return true;
            }
            std::this_thread::sleep_until(clock.steadyTimeAt(until));
        }
    }
}

}  // namespace zemrak
