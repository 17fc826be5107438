#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/shared/picture_fit.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// A rectangle of the window filled with one of the sixteen colours.
struct FilledRect {
    PixelRect rect;
    std::uint8_t colour = 0;

    bool operator==(const FilledRect&) const = default;
};

// What the watch shows over the picture: how far it has played, and at the end why it ended.
struct WatchStatus {
    TimeUnits played = 0;
    TimeUnits total = 0;
    bool totalKnown = true;            // else the total is what is known so far, shown with a +
    std::string_view state;            // "paused", "2x" or nothing, on the right of the line
    std::vector<std::string> message;  // at the end: its lines, in a panel above the line
};

// "1:05", or "1:02:05" from an hour on: whole seconds of the game's time.
std::string playingTime(TimeUnits time);

// The drawing over the picture, in window pixels, from back to front: a thin progress line
// along the picture's bottom edge, with the time played and the total beside its state, and
// the message's panel in the middle. Text is the game's own 8 x 8 font, enlarged by a whole
// factor that grows with the picture.
std::vector<FilledRect> watchOverlay(PixelRect picture, const WatchStatus& status);

// The smallest rectangle holding all of them.
PixelRect boundsOf(const std::vector<FilledRect>& rects);

}  // namespace zemrak
