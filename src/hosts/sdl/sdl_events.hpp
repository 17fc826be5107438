#pragma once

#include <SDL.h>

#include <cstdint>

#include "hosts/shared/time_of_day.hpp"

namespace zemrak {

// Sleeps until the next event or until the real clock reaches `until`, whichever comes
// first: true with the event, false once the time has come. Costs almost no processor time,
// and ends within a fraction of a millisecond of `until`.
bool nextEventBefore(const TimeOfDayClock& clock, std::int64_t until, SDL_Event& event);

}  // namespace zemrak
