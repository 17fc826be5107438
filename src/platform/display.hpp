#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fatal_error.hpp"
#include "platform/page.hpp"

namespace zemrak {

// A captured block of colour numbers, placed by its top-left corner.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row

    bool operator==(const Image&) const = default;
};

inline constexpr int textColumns = 40;
inline constexpr int textRows = 25;
inline constexpr int glyphSizePx = 8;

// The 320 x 200 sixteen-colour screen with a drawing page and a shown page. Every operation
// draws on or reads the drawing page; show() makes it visible.
class Display {
public:
    void setPixel(float x, float y, int colour);
    // The pixels from (1, 1) to (width, height), both corners included.
    Image capture(int width, int height);
    // Exclusive-or placement; an image not wholly on the screen after rounding is refused
    // with a FatalError and nothing is drawn.
    void place(const Image& image, float x, float y, const PlaceSite& site);
    void clear();
    void show();

    void setTextColour(int colour) { textColour_ = static_cast<std::uint8_t>(colour); }
    void setCursor(int row, int column);
    void print(std::string_view text);

    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    const Page& shownPage() const { return pages_[shown_]; }
    const Page& drawingPage();

private:
    Page& drawing();
    void markRows(int top, int count);
    void drawGlyph(int row, int column, unsigned char code);

    // show() swaps the pages instead of copying; the drawing page then holds stale pixels
    // that are replaced by a copy of the shown page only if something draws before the next
    // clear(), which in the game never happens.
    std::array<Page, 2> pages_{};
    // Per page, the rows that may hold a colour other than 0: clearing touches only those, and
    // a title frame draws on fewer than half of them.
    std::array<std::array<bool, screenHeightPx>, 2> usedRows_{};
    int shown_ = 0;
    bool drawingStale_ = false;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    std::uint8_t textColour_ = 15;
};

}  // namespace zemrak
