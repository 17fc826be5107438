#include "hosts/sdl/sdl_events.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Long waits still wake now and then; events wake them anyway.
constexpr std::int64_t longestSleepMs = 1000;
// Ample for the X server to read what SDL sent last, and short enough not to be noticed.
constexpr auto settleTime = std::chrono::milliseconds(150);
constexpr auto settleStep = std::chrono::milliseconds(5);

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

void settleBeforeClosing() {
    const auto until = std::chrono::steady_clock::now() + settleTime;
    SDL_Event event;
    while (std::chrono::steady_clock::now() < until) {
        while (SDL_PollEvent(&event) == 1) {
        }
        std::this_thread::sleep_for(settleStep);
    }
}

}  // namespace zemrak
