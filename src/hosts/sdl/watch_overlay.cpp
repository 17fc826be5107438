/*
 * Turns the watch's status into a list of coloured rectangles in window pixels, without drawing
 * anything itself. watchOverlay() lays out the progress line and, when there is a message, a panel
 * in the middle, and even the text becomes rectangles through writeText(). The order of the list
 * matters, since later rectangles cover earlier ones. Sizes come from the picture's height in
 * whole factors, so the font's pixels stay square.
 */
#include "hosts/sdl/watch_overlay.hpp"

#include <algorithm>

#include "platform/font.hpp"

namespace zemrak {

namespace {

constexpr std::uint8_t black = 0;
constexpr std::uint8_t blue = 1;
constexpr std::uint8_t lightGrey = 7;
constexpr std::uint8_t darkGrey = 8;
constexpr std::uint8_t yellow = 14;
constexpr std::uint8_t white = 15;
constexpr int glyphPx = 8;

// Writes the text with its left edge at x, each font pixel `scale` window pixels wide, a run
// of lit pixels in a glyph's row as one rectangle.
void writeText(std::vector<FilledRect>& rects, std::string_view text, int x, int y, int scale,
               std::uint8_t colour) {
    for (const char character : text) {
        // The cast keeps characters above 127 from becoming negative where char is signed.
        const Glyph& shape = glyph(static_cast<unsigned char>(character));
        for (int row = 0; row < glyphPx; ++row) {
            const auto bits = shape[static_cast<std::size_t>(row)];
            int column = 0;
            while (column < glyphPx) {
                if ((bits & (0x80U >> column)) == 0) {
                    ++column;
                    continue;
                }
                // The leftmost pixel is the highest bit. A row of 0x6E has columns 1 to 2 and 4 to
                // 6 lit, which gives two rectangles, two and three font pixels wide.
                const int first = column;
                while (column < glyphPx && (bits & (0x80U >> column)) != 0) {
                    ++column;
                }
                rects.push_back(
                    {{x + first * scale, y + row * scale, (column - first) * scale, scale},
                     colour});
            }
        }
        x += glyphPx * scale;
    }
}

int textWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * glyphPx * scale;
}

// The message's lines cut at spaces to fit `columns` characters.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, std::size_t columns) {
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        std::string rest = line;
        while (rest.size() > columns) {
            // The search includes the position just past the limit, so a word that fits exactly
            // stays whole. With 10 columns, "The game stopped" is cut at the space at 8 into "The
            // game" and "stopped".
            std::size_t cut = rest.rfind(' ', columns);
            // A word too long for a line, or a space at the very front, is cut at the full width.
            // This needs at least one column, or nothing would be taken off and the loop would not
            // end.
            if (cut == std::string::npos || cut == 0) {
                cut = columns;
            }
            result.push_back(rest.substr(0, cut));
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        result.push_back(rest);
    }
    return result;
}

}  // namespace

std::string playingTime(TimeUnits time) {
    // Multiplying before dividing drops only the fraction of a second, and negative times count as
    // zero. 3725 seconds give one hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05".
    const std::int64_t seconds =
        std::max<TimeUnits>(time, 0) * timerDivisor / (timerInputHz * unitsPerTick);
    const auto twoDigits = [](std::int64_t value) {
        return std::string(value < 10 ? "0" : "") + std::to_string(value);
    };
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    if (hours > 0) {
        return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds % 60);
    }
    return std::to_string(minutes) + ":" + twoDigits(seconds % 60);
}

std::vector<FilledRect> watchOverlay(PixelRect picture, const WatchStatus& status) {
    // Text of half the game's own size or less: a thin line on any window.
    const int scale = std::max(1, picture.height / 360);
    // For a picture 960 pixels high the scale is 2, the bar 2 and the padding 4, so the line is 2
    // + 16 + 8 = 26 pixels high.
    const int barPx = std::max(2, scale);
    const int pad = 2 * scale;
    const int lineHeight = barPx + glyphPx * scale + 2 * pad;
    const int top = picture.y + picture.height - lineHeight;
    std::vector<FilledRect> rects;
    rects.push_back({{picture.x, top, picture.width, lineHeight}, black});
    rects.push_back({{picture.x, top, picture.width, barPx}, darkGrey});
    // At least one, so that the division below holds while the total is still zero.
    const TimeUnits total = std::max<TimeUnits>(status.total, 1);
    // Clamped so the bar stays within the picture. With 30 of 120 units played on a width of 640,
    // it is 160 pixels long.
    const auto playedPx =
        static_cast<int>(std::clamp<TimeUnits>(status.played, 0, total) * picture.width / total);
    rects.push_back({{picture.x, top, playedPx, barPx}, lightGrey});
    const int textTop = top + barPx + pad;
    writeText(rects,
              playingTime(status.played) + " / " + playingTime(status.total) +
                  (status.totalKnown ? "" : "+"),
              picture.x + pad, textTop, scale, lightGrey);
    writeText(rects, status.state, picture.x + picture.width - pad - textWidth(status.state, scale),
              textTop, scale, yellow);

    if (!status.message.empty()) {
        // Text of about the game's own size, in a panel that leaves the picture's edges free.
        const int messageScale = std::max(1, picture.height / 240);
        const int margin = glyphPx * messageScale / 2;
        // At 1280 by 960 the scale is 4 and the margin 16, so (1280 - 128) / 32 = 36 columns fit.
        // Even the widest panel, 36 * 32 + 32 = 1184 pixels, leaves 48 free on either side. The
        // lower bound of one is what wrapped() needs.
        const auto columns = static_cast<std::size_t>(
            std::max(1, (picture.width - 8 * margin) / (glyphPx * messageScale)));
        const std::vector<std::string> lines = wrapped(status.message, columns);
        int widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, textWidth(line, messageScale));
        }
        // One and a half glyph heights: at scale 4, 48 pixels for glyphs of 32, the rest being the
        // gap between lines.
        const int lineStep = glyphPx * messageScale * 3 / 2;
        const PixelRect panel{picture.x + (picture.width - widest) / 2 - margin,
                              picture.y + picture.height / 2 -
                                  (static_cast<int>(lines.size()) * lineStep) / 2 - margin,
                              widest + 2 * margin,
                              static_cast<int>(lines.size()) * lineStep + 2 * margin};
        const int border = messageScale;
        rects.push_back({panel, lightGrey});
        // Set in by one font pixel, so the grey beneath remains visible as a frame.
        rects.push_back({{panel.x + border, panel.y + border, panel.width - 2 * border,
                          panel.height - 2 * border},
                         blue});
        // Half the gap goes above the first line, which centres the text vertically in the panel.
        int y = panel.y + margin + (lineStep - glyphPx * messageScale) / 2;
        for (const std::string& line : lines) {
            writeText(rects, line, panel.x + (panel.width - textWidth(line, messageScale)) / 2, y,
                      messageScale, white);
            y += lineStep;
        }
    }
    return rects;
}

PixelRect boundsOf(const std::vector<FilledRect>& rects) {
    if (rects.empty()) {
        return {};
    }
    // Starts as an empty rectangle at the first corner, and the loop widens it, the first
    // rectangle included. {10, 20, 30, 5} and {25, 15, 40, 6} together give {10, 15, 55, 10}.
    int left = rects.front().rect.x;
    int top = rects.front().rect.y;
    int right = left;
    int bottom = top;
    for (const FilledRect& filled : rects) {
        left = std::min(left, filled.rect.x);
        top = std::min(top, filled.rect.y);
        right = std::max(right, filled.rect.x + filled.rect.width);
        bottom = std::max(bottom, filled.rect.y + filled.rect.height);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace zemrak
