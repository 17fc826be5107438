#include "platform/display.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/font.hpp"

namespace zemrak {

namespace {

// For each pattern of eight glyph bits, the row of eight pixels it lights: 0xFF for a lit pixel,
// 0 for the rest, leftmost pixel (bit 7) first in memory.
constexpr std::array<std::uint64_t, 256> litPixelMasks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < masks.size(); ++bits) {
        std::array<std::uint8_t, glyphSizePx> row{};
        for (int x = 0; x < glyphSizePx; ++x) {
            row[static_cast<std::size_t>(x)] = ((bits >> (7 - x)) & 1U) != 0 ? 0xFF : 0;
        }
        masks[bits] = std::bit_cast<std::uint64_t>(row);
    }
    return masks;
}();

constexpr int wordBytes = 8;

std::uint64_t loadWord(const std::uint8_t* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void storeWord(std::uint8_t* at, std::uint64_t word) {
    std::memcpy(at, &word, sizeof word);
}

// Exclusive-or of image rows, padded to whole words, into the page from `target` on, a row
// below another. The padding is colour 0 and changes nothing, so the words may reach past the
// image's right edge into the row's next pixels, or past the row's end into the next row's
// first pixels.
void xorRows(std::uint8_t* target, const std::uint64_t* source, int words, int rows) {
    for (int row = 0; row < rows; ++row, target += screenWidthPx, source += words) {
        for (int word = 0; word < words; ++word) {
            std::uint8_t* at = target + word * wordBytes;
            storeWord(at, loadWord(at) ^ source[word]);
        }
    }
}

// The same for images as narrow as the game's, with the width fixed, so that each row's words
// are unrolled into plain loads and stores.
void xorRowsOfImage(std::uint8_t* target, const std::uint64_t* source, int words, int rows) {
    switch (words) {
        case 1:
            xorRows(target, source, 1, rows);
            return;
        case 2:
            xorRows(target, source, 2, rows);
            return;
        case 3:
            xorRows(target, source, 3, rows);
            return;
        case 4:
            xorRows(target, source, 4, rows);
            return;
        case 5:
            xorRows(target, source, 5, rows);
            return;
        default:
            xorRows(target, source, words, rows);
    }
}

// The same, a pixel at a time, for the page's last row, where the padding would reach past the
// page's end.
void xorRowPixels(std::uint8_t* target, const std::uint8_t* pixels, int width) {
    for (int column = 0; column < width; ++column) {
        target[column] ^= pixels[column];
    }
}

// Colour 0 into `rows` rows from `at` on, `words` words a row: the first words - 1 side by side
// and the last at `lastWordAt`, which may overlap the one before. Fixed widths keep these
// stores as they are: a loop over a row's bytes becomes a library call per row, which costs
// more than the row.
template <int words>
void zeroRows(std::uint8_t* at, int lastWordAt, int rows) {
    for (int row = 0; row < rows; ++row, at += screenWidthPx) {
        for (int word = 0; word + 1 < words; ++word) {
            storeWord(at + word * wordBytes, 0);
        }
        storeWord(at + lastWordAt, 0);
    }
}

constexpr int widestRun = 5 * wordBytes;

// Colour 0 over the area, with whole words that stay within each row. An area narrower than a
// word takes one word that covers it.
void zeroArea(std::uint8_t* rowStart, int left, int width, int rows) {
    if (width < wordBytes) {
        zeroRows<1>(rowStart + std::min(left, screenWidthPx - wordBytes), 0, rows);
        return;
    }
    int column = left;
    const int right = left + width;
    for (; right - column > widestRun; column += widestRun) {
        zeroRows<5>(rowStart + column, widestRun - wordBytes, rows);
    }
    const int lastWordAt = right - wordBytes - column;
    switch ((right - column + wordBytes - 1) / wordBytes) {
        case 1:
            zeroRows<1>(rowStart + column, lastWordAt, rows);
            break;
        case 2:
            zeroRows<2>(rowStart + column, lastWordAt, rows);
            break;
        case 3:
            zeroRows<3>(rowStart + column, lastWordAt, rows);
            break;
        case 4:
            zeroRows<4>(rowStart + column, lastWordAt, rows);
            break;
        default:
            zeroRows<5>(rowStart + column, lastWordAt, rows);
            break;
    }
}

}  // namespace

void Display::copyShownToDrawing() {
    pages_[1 - shown_] = pages_[shown_];
    drawn_[1 - shown_] = drawn_[shown_];
    drawingStale_ = false;
}

void Display::noteArea(int offset, int width, int rows) {
    Drawn& drawn = drawn_[1 - shown_];
    // Text runs along a row one cell after another: one area for the whole run.
    if (drawn.areaCount > 0) {
        Area& last = drawn.areas[static_cast<std::size_t>(drawn.areaCount - 1)];
        if (last.rows == rows && last.offset + last.width == offset &&
            (offset % screenWidthPx) != 0) {
            last.width += width;
            return;
        }
    }
    if (drawn.areaCount == Drawn::areaCapacity) {
        drawn.overflowed = true;
        return;
    }
    drawn.areas[static_cast<std::size_t>(drawn.areaCount++)] = {offset, width, rows};
}

Image Display::capture(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    const Page& page = drawing();
    for (int row = 0; row < height; ++row) {
        const auto* source = page.data() + (row + 1) * screenWidthPx + 1;
        std::copy_n(source, width, pixels.begin() + row * width);
    }
    return {width, height, std::move(pixels)};
}

void Display::place(const Image& image, float x, float y, const PlaceSite& site) {
    // Only coordinates up to these can round to a corner on the screen; they also keep
    // nearestPixel within its range.
    if (!(x >= -0.5f && x <= 320.5f && y >= -0.5f && y <= 200.5f)) {
        throw FatalError(describe(site));
    }
    const int left = nearestPixel(x);
    const int top = nearestPixel(y);
    if (left + image.width() > screenWidthPx || top + image.height() > screenHeightPx) {
        throw FatalError(describe(site));
    }
    Page& page = drawing();
    noteArea(top * screenWidthPx + left, image.width(), image.height());
    std::uint8_t* target = page.data() + top * screenWidthPx + left;
    int rows = image.height();
    const bool lastRowSpillsOver =
        top + rows == screenHeightPx && left + image.wordsPerRow() * wordBytes > screenWidthPx;
    if (lastRowSpillsOver) {
        --rows;
        xorRowPixels(target + rows * screenWidthPx,
                     image.pixels().data() + static_cast<std::size_t>(rows * image.width()),
                     image.width());
    }
    xorRowsOfImage(target, image.paddedRows().data(), image.wordsPerRow(), rows);
}

void Display::clear() {
    Page& page = pages_[1 - shown_];
    Drawn& drawn = drawn_[1 - shown_];
    if (drawn.overflowed) {
        page.fill(0);
    } else {
        // The lists, read as spans whose sizes are taken once: the page's byte stores could
        // alias their counts.
        for (const Area& area :
             std::span(drawn.areas).first(static_cast<std::size_t>(drawn.areaCount))) {
            const int left = area.offset % screenWidthPx;
            zeroArea(page.data() + (area.offset - left), left, area.width, area.rows);
        }
        for (const std::uint16_t offset :
             std::span(drawn.pixels).first(static_cast<std::size_t>(drawn.pixelCount))) {
            page[offset] = 0;
        }
    }
    drawn.areaCount = 0;
    drawn.pixelCount = 0;
    drawn.overflowed = false;
    drawingStale_ = false;
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

void Display::show() {
    // The old shown page becomes the drawing page; its pixels are stale until the next clear.
    shown_ = 1 - shown_;
    drawingStale_ = true;
}

void Display::setCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Display::print(std::string_view text) {
    const int room = textColumns + 1 - cursorColumn_;
    if (static_cast<int>(text.size()) > room && cursorColumn_ != 1) {
        ++cursorRow_;
        cursorColumn_ = 1;
    }
    // The characters follow one another from the cursor: as many as the row has room for, then
    // on from column 1 of the next row.
    while (!text.empty()) {
        if (cursorColumn_ > textColumns) {
            ++cursorRow_;
            cursorColumn_ = 1;
        }
        const auto onThisRow =
            std::min(text.size(), static_cast<std::size_t>(textColumns + 1 - cursorColumn_));
        drawGlyphs(cursorRow_, cursorColumn_, text.substr(0, onThisRow));
        cursorColumn_ += static_cast<int>(onThisRow);
        text.remove_prefix(onThisRow);
    }
    ++cursorRow_;
    cursorColumn_ = 1;
}

void Display::drawGlyphs(int row, int column, std::string_view codes) {
    if (row < 1 || row > textRows) {
        return;
    }
    if (column < 1) {
        // Cells left of the grid are skipped.
        codes.remove_prefix(std::min(codes.size(), static_cast<std::size_t>(1 - column)));
        column = 1;
    }
    if (codes.empty()) {
        return;
    }
    const int left = (column - 1) * glyphSizePx;
    const int top = (row - 1) * glyphSizePx;
    noteArea(top * screenWidthPx + left, static_cast<int>(codes.size()) * glyphSizePx, glyphSizePx);
    const std::uint64_t colourInEveryPixel = textColour_ * 0x0101010101010101ULL;
    std::uint8_t* cell = drawing().data() + top * screenWidthPx + left;
    for (const char code : codes) {
        // A copy of the glyph's rows: the page's byte stores below could alias the font.
        const Glyph rows = glyph(static_cast<unsigned char>(code));
        for (std::size_t y = 0; y < rows.size(); ++y) {
            storeWord(cell + y * screenWidthPx, litPixelMasks[rows[y]] & colourInEveryPixel);
        }
        cell += glyphSizePx;
    }
}

}  // namespace zemrak
