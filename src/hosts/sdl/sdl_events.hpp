#pragma once

#include <SDL.h>

#include <cstdint>

#include "hosts/shared/time_of_day.hpp"

namespace zemrak {

// Sleeps until the next event or until the real clock reaches `until`, whichever comes
// first: true with the event, false once the time has come. Costs almost no processor time,
// and ends within a fraction of a millisecond of `until`.
bool nextEventBefore(const TimeOfDayClock& clock, std::int64_t until, SDL_Event& event);

// Takes the events that come for a while without waiting for them, before the window closes.
// SDL wakes its wait for events with a message to the window over a second connection to the
// X server; were the window gone by the time the server reads the last such message, the
// server would refuse it, and Xlib would end the program on that error.
void settleBeforeClosing();

}  // namespace zemrak
