/*
 * Turns the strip's text, the progress bar and a message into a flat list of coloured rectangles
 * in window pixels. The list runs from back to front: backgrounds go in before the text that lies
 * on them, so the order must survive when lists are joined. watchOverlay formats a status into a
 * StripLine, lets stripRects lay it out and appends the rectangles of panelRects when there is a
 * message. clickedTime goes the other way, from a window position back to a time. Nothing is kept
 * between calls.
 */
#include "hosts/sdl/window_overlay.hpp"

#include <algorithm>

#include "platform/font.hpp"

namespace zemrak {

namespace {

constexpr std::uint8_t black = 0;
constexpr std::uint8_t blue = 1;
constexpr std::uint8_t lightGrey = 7;
constexpr std::uint8_t darkGrey = 8;
constexpr std::uint8_t white = 15;
constexpr int glyphPx = 8;

// Writes the text with its left edge at x, each font pixel `scale` window pixels wide, a run
// of lit pixels in a glyph's row as one rectangle.
void writeText(std::vector<FilledRect>& rects, std::string_view text, int x, int y, int scale,
               std::uint8_t colour) {
    for (const char character : text) {
        const Glyph& shape = glyph(static_cast<unsigned char>(character));
        for (int row = 0; row < glyphPx; ++row) {
            const auto bits = shape[static_cast<std::size_t>(row)];
            int column = 0;
            while (column < glyphPx) {
                // The highest bit is the leftmost pixel. A row of 0x66 (01100110) gives two
                // rectangles, for columns 1 to 2 and 5 to 6.
                if ((bits & (0x80U >> column)) == 0) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < glyphPx && (bits & (0x80U >> column)) != 0) {
                    ++column;
                }
                rects.push_back(
                    {{x + first * scale, y + row * scale, (column - first) * scale, scale},
                     colour});
            }
        }
        // Every character advances by a full cell, which textWidth relies on.
        x += glyphPx * scale;
    }
}

int textWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * glyphPx * scale;
}

// The lines cut at spaces to fit `columns` characters.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, std::size_t columns) {
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        std::string rest = line;
        while (rest.size() > columns) {
            // The search includes the index `columns` itself, so a line may fill the width
            // exactly: "hello world" at 5 columns is cut at index 5 into "hello" and "world".
            std::size_t cut = rest.rfind(' ', columns);
            // Without a space to cut at, or with just a leading one, the word is split at the full
            // width.
            if (cut == std::string::npos || cut == 0) {
                cut = columns;
            }
            result.push_back(rest.substr(0, cut));
            // The space at the cut is dropped, or the next line would start with it.
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        result.push_back(rest);
    }
    return result;
}

}  // namespace

std::vector<FilledRect> stripRects(const WindowLayout& layout, const StripLine& line) {
    const PixelRect& strip = layout.strip;
    const int scale = layout.textScale;
    const int barPx = 2 * scale;
    const int pad = 2 * scale;
    std::vector<FilledRect> rects;
    rects.push_back({strip, black});
    if (line.progress) {
        const auto [played, total] = *line.progress;
        // At least 1, so that a total of 0 does not divide by zero below.
        const TimeUnits whole = std::max<TimeUnits>(total, 1);
        rects.push_back({{strip.x, strip.y, strip.width, barPx}, darkGrey});
        // Clamping keeps the bar inside the strip. 30 played of 120 on a strip 640 wide gives 30 *
        // 640 / 120 = 160 pixels.
        const auto playedPx =
            static_cast<int>(std::clamp<TimeUnits>(played, 0, whole) * strip.width / whole);
        rects.push_back({{strip.x, strip.y, playedPx, barPx}, lightGrey});
    }
    // The bar's height is left free even without a bar, so the text stays at the same height
    // either way.
    const int textTop = strip.y + barPx + pad;
    const int rightWidth = textWidth(line.right, scale);
    // With right text, one character cell more is kept free between the two. At scale 1, a strip
    // 320 wide with "paused" (48) on the right leaves 320 - 4 - 48 - 8 = 260 pixels, which is 32
    // characters.
    const int leftRoom =
        strip.width - 2 * pad - rightWidth - (rightWidth > 0 ? glyphPx * scale : 0);
    // Negative room must become 0 before the cast, where it would turn into a huge count.
    const auto leftColumns = static_cast<std::size_t>(std::max(0, leftRoom / (glyphPx * scale)));
    writeText(rects, std::string_view(line.left).substr(0, leftColumns), strip.x + pad, textTop,
              scale, line.leftColour);
    writeText(rects, line.right, strip.x + strip.width - pad - rightWidth, textTop, scale,
              line.rightColour);
    return rects;
}

std::vector<FilledRect> panelRects(PixelRect picture, const std::vector<std::string>& lines) {
    const int scale = std::max(1, picture.height / 240);
    const int margin = glyphPx * scale / 2;
    // A picture of 960 x 720 has scale 3 and margin 12, so (960 - 96) / 24 = 36 columns; the
    // widest panel is then 888 pixels and leaves 36 on either side.
    const auto columns =
        static_cast<std::size_t>(std::max(1, (picture.width - 8 * margin) / (glyphPx * scale)));
    const std::vector<std::string> cut = wrapped(lines, columns);
    int widest = 0;
    for (const std::string& line : cut) {
        widest = std::max(widest, textWidth(line, scale));
    }
    const int lineStep = glyphPx * scale * 3 / 2;
    const int textHeight = static_cast<int>(cut.size()) * lineStep;
    const PixelRect panel{picture.x + (picture.width - widest) / 2 - margin,
                          picture.y + picture.height / 2 - textHeight / 2 - margin,
                          widest + 2 * margin, textHeight + 2 * margin};
    const int border = scale;
    std::vector<FilledRect> rects;
    rects.push_back({panel, lightGrey});
    // The smaller blue rectangle on top leaves the grey one showing as a border.
    rects.push_back(
        {{panel.x + border, panel.y + border, panel.width - 2 * border, panel.height - 2 * border},
         blue});
    // A line step is one and a half glyphs high; half of the spare space goes above the text, so
    // the block is centred.
    int y = panel.y + margin + (lineStep - glyphPx * scale) / 2;
    for (const std::string& line : cut) {
        writeText(rects, line, panel.x + (panel.width - textWidth(line, scale)) / 2, y, scale,
                  white);
        y += lineStep;
    }
    return rects;
}

// A negative time counts as zero.
std::string playingTime(TimeUnits time) {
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

std::vector<FilledRect> watchOverlay(const WindowLayout& layout, const WatchStatus& status) {
    StripLine line;
    line.left = playingTime(status.played) + " / " + playingTime(status.total) +
                (status.totalKnown ? "" : "+");
    line.right = status.state;
    line.progress = {status.played, status.total};
    std::vector<FilledRect> rects = stripRects(layout, line);
    if (!status.message.empty()) {
        const std::vector<FilledRect> panel = panelRects(layout.picture, status.message);
        rects.insert(rects.end(), panel.begin(), panel.end());
    }
    return rects;
}

std::optional<TimeUnits> clickedTime(const WindowLayout& layout, int x, int y, TimeUnits total) {
    const PixelRect& strip = layout.strip;
    if (strip.width <= 0 || x < strip.x || x >= strip.x + strip.width || y < strip.y ||
        y >= strip.y + strip.height) {
        return std::nullopt;
    }
    // The last column still gives less than a positive total: 639 of 640 columns in a total of
    // 1280 gives 1278.
    return total * (x - strip.x) / strip.width;
}

PixelRect boundsOf(const std::vector<FilledRect>& rects) {
    if (rects.empty()) {
        return {};
    }
    int left = rects.front().rect.x;
    int top = rects.front().rect.y;
    // Starting from the first corner rather than from 0 keeps the window's origin out of the
    // result.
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
