#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fatal_error.hpp"
#include "platform/image.hpp"
#include "platform/page.hpp"

namespace zemrak {

inline constexpr int textColumns = 40;
inline constexpr int textRows = 25;
inline constexpr int glyphSizePx = 8;

// A rectangle of a page: `width` pixels from `offset` on, in `rows` rows one below another.
struct PageArea {
    int offset;
    int width;
    int rows;
};

// Where a page may hold colours other than 0: within these areas and at these pixels, or, when
// more was drawn than the lists hold, anywhere.
struct LitParts {
    std::span<const PageArea> areas;
    std::span<const std::uint16_t> pixels;
    bool anywhere = false;
};

// The 320 x 200 sixteen-colour screen with a drawing page and a shown page. Every operation
// draws on or reads the drawing page; show() makes it visible.
class Display {
    // Sets many pixels at a time, in platform/display_pixel_run.hpp.
    friend class PixelRun;

public:
    // What was drawn on a page since it was last cleared, so that clearing touches only that:
    // busy frames draw on nearly every row, but on few of the pixels.
    struct Drawn {
        static constexpr int areaCapacity = 32;
        static constexpr int pixelCapacity = 128;
        std::array<PageArea, areaCapacity> areas{};
        // With room for the three more that pixels listed four at a time may write past the end.
        std::array<std::uint16_t, pixelCapacity + 3> pixels{};
        int areaCount = 0;
        int pixelCount = 0;
        bool overflowed = false;  // more than the lists hold: the whole page is cleared
    };

    // Each coordinate rounded to the nearest whole pixel, a tie going to the even one; a pixel
    // off the screen is skipped.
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
    LitParts shownLitParts() const;
    const Page& drawingPage() { return drawing(); }

    // What a save state holds of the display, and its return from one. Both pages are given
    // by number (0 and 1), with what was drawn on each, and which of them is shown.
    const Page& page(int number) const { return pages_[static_cast<std::size_t>(number)]; }
    const Drawn& drawnOn(int number) const { return drawn_[static_cast<std::size_t>(number)]; }
    int shownNumber() const { return shown_; }
    bool drawingStale() const { return drawingStale_; }
    int textColour() const { return textColour_; }
    struct Contents {
        std::array<Page, 2> pages;
        std::array<Drawn, 2> drawn;
        int shown;
        bool drawingStale;
        int cursorRow;
        int cursorColumn;
        int textColour;
    };
    void restore(const Contents& contents);

private:
    Page& drawing() {
        if (drawingStale_) {
            copyShownToDrawing();
        }
        return pages_[1 - shown_];
    }
    void copyShownToDrawing();
    // The area drawn on, joined to the one noted before when it continues that along a row.
    void noteArea(int offset, int width, int rows);
    // The area drawn on as one of its own.
    void noteSeparateArea(int offset, int width, int rows);
    // The glyphs of `codes` side by side on the text grid's row `row` from `column` on; cells off
    // the grid are skipped.
    void drawGlyphs(int row, int column, std::string_view codes);

    // show() swaps the pages instead of copying; the drawing page then holds stale pixels
    // that are replaced by a copy of the shown page only if something draws before the next
    // clear(), which in the game never happens.
    std::array<Page, 2> pages_{};
    std::array<Drawn, 2> drawn_{};
    int shown_ = 0;
    bool drawingStale_ = false;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    std::uint8_t textColour_ = 15;
};

}  // namespace zemrak
