#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/sdl/window_layout.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// A rectangle of the window filled with one of the sixteen colours.
struct FilledRect {
    PixelRect rect;
    std::uint8_t colour = 0;

    bool operator==(const FilledRect&) const = default;
};

inline constexpr std::uint8_t stripTextColour = 7;    // light grey
inline constexpr std::uint8_t stripStateColour = 14;  // yellow
inline constexpr std::uint8_t stripAlertColour = 12;  // light red

// What the strip under the picture says: a line of text on the left and one on the right, and
// for the watch a progress line along its top.
struct StripLine {
    std::string left;
    std::uint8_t leftColour = stripTextColour;
    std::string right;
    std::uint8_t rightColour = stripStateColour;
    // The part played, as the watch shows it: played of total.
    std::optional<std::pair<TimeUnits, TimeUnits>> progress;
};

// The strip, in window pixels, from back to front. Text is the game's own 8 x 8 font, enlarged
// by the layout's text scale; the left text gives way to the right one where both do not fit.
std::vector<FilledRect> stripRects(const WindowLayout& layout, const StripLine& line);

// A panel in the middle of the picture with these lines centred in it, cut at spaces to fit;
// text of about the game's own size.
std::vector<FilledRect> panelRects(PixelRect picture, const std::vector<std::string>& lines);

// What the watch shows: how far it has played, and at the end why it ended.
struct WatchStatus {
    TimeUnits played = 0;
    TimeUnits total = 0;
    bool totalKnown = true;            // else the total is what is known so far, shown with a +
    std::string_view state;            // "paused", "2x" or nothing, on the right of the line
    std::vector<std::string> message;  // at the end: its lines, in a panel over the picture
};

// "1:05", or "1:02:05" from an hour on: whole seconds of the game's time.
std::string playingTime(TimeUnits time);

// The watch's strip, with the time played and the total, and the message's panel.
std::vector<FilledRect> watchOverlay(const WindowLayout& layout, const WatchStatus& status);

// The time a click at window column `x` on the strip seeks to, of a recording `total` long;
// none for a click elsewhere.
std::optional<TimeUnits> clickedTime(const WindowLayout& layout, int x, int y, TimeUnits total);

// The smallest rectangle holding all of them.
PixelRect boundsOf(const std::vector<FilledRect>& rects);

}  // namespace zemrak
