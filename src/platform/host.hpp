#pragma once

#include "platform/page.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

class KeyboardBuffer;

// A tone as the speaker starts it: its frequency, the duration the game asked for, and the
// exact span it sounds.
struct ToneStart {
    int frequencyHz;
    double durationTicks;
    TimeUnits start;
    TimeUnits length;

    bool operator==(const ToneStart&) const = default;
};

// What the game needs from the machine it runs on. A host is the only code that touches the
// operating system; everything above it is a pure function of what the host reports.
class Host {
public:
    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host() = default;

    // The current time, counted from the midnight before the program started; it keeps growing
    // past later midnights (the clock reading wraps, this count does not). It changes only
    // inside waitUntil() and collectKeys(): the game keeps a copy between those calls
    // (HostTime) instead of asking again for every random draw.
    virtual TimeUnits now() = 0;
    // Returns once now() has reached `until`; sleeping hosts may wake early to handle events,
    // but return only at or after `until`.
    virtual void waitUntil(TimeUnits until) = 0;
    // Keystrokes typed since the last call enter the buffer, oldest first, right before the
    // frame reads its keystroke.
    virtual void collectKeys(KeyboardBuffer& keyboard) = 0;
    virtual void showPage(const Page& shown) = 0;
    virtual void startTone(const ToneStart& tone) = 0;
    // A request to end the program, such as closing the window; honoured like Esc, at the end
    // of the current frame.
    virtual bool quitRequested() { return false; }
};

}  // namespace zemrak
