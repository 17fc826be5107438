#include "platform/display.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/built_for_avx2.hpp"
#include "platform/display_pixel_run.hpp"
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
constexpr int chunkBytes = Image::chunkBytes;
constexpr int chunkWords = chunkBytes / wordBytes;
constexpr int pageBytes = screenWidthPx * screenHeightPx;

// Two and four words side by side, moved and combined as one: most machines have registers
// this wide.
using Chunk = std::uint64_t __attribute__((vector_size(chunkBytes)));
using DoubleChunk = std::uint64_t __attribute__((vector_size(2 * chunkBytes)));

// The vectors are copied in and out in place, never passed by value: one this wide is passed in
// registers only on machines that have them. These helpers are always inlined, so that they are
// built for the machine of the function that calls them.
template <class Bytes>
[[gnu::always_inline]] inline void xorInto(std::uint8_t* at, const std::uint64_t* source) {
    Bytes pixels;
    Bytes image;
    std::memcpy(&pixels, at, sizeof pixels);
    std::memcpy(&image, source, sizeof image);
    pixels ^= image;
    std::memcpy(at, &pixels, sizeof pixels);
}

template <class Bytes>
[[gnu::always_inline]] inline void storeZero(std::uint8_t* at) {
    const Bytes zero{};
    std::memcpy(at, &zero, sizeof zero);
}

// Exclusive-or of an image row, padded to `chunks` whole chunks, into the page from `target`
// on: pairs of chunks as one and the odd one alone. The padding is colour 0 and changes nothing,
// so the chunks may reach past the image's right edge into the row's next pixels, or past the
// row's end into the next row's first pixels.
template <int chunks>
[[gnu::always_inline]] inline void xorRow(std::uint8_t* target, const std::uint64_t* source) {
    for (int chunk = 0; chunk + 1 < chunks; chunk += 2) {
        xorInto<DoubleChunk>(target + chunk * chunkBytes, source + chunk * chunkWords);
    }
    if constexpr (chunks % 2 == 1) {
        xorInto<Chunk>(target + (chunks - 1) * chunkBytes, source + (chunks - 1) * chunkWords);
    }
}

// The same for `rows` rows, one below another, two at a time.
template <int chunks>
[[gnu::always_inline]] inline void xorRows(std::uint8_t* target, const std::uint64_t* source,
                                           int rows) {
    constexpr int words = chunks * chunkWords;
    int row = 0;
    for (; row + 1 < rows; row += 2, target += 2 * screenWidthPx, source += 2 * words) {
        xorRow<chunks>(target, source);
        xorRow<chunks>(target + screenWidthPx, source + words);
    }
    if (row < rows) {
        xorRow<chunks>(target, source);
    }
}

// The same for any width.
[[gnu::always_inline]] inline void xorWideRows(std::uint8_t* target, const std::uint64_t* source,
                                               int chunks, int rows) {
    for (int row = 0; row < rows; ++row, target += screenWidthPx, source += chunks * chunkWords) {
        for (int chunk = 0; chunk < chunks; ++chunk) {
            xorInto<Chunk>(target + chunk * chunkBytes, source + chunk * chunkWords);
        }
    }
}

// The same with the widths of the game's images fixed, so that each row's chunks are unrolled.
// With AVX2 a pair of chunks is one register.
ZEMRAK_BUILT_FOR_AVX2_AND_OTHERS
void xorRowsOfImage(std::uint8_t* target, const std::uint64_t* source, int chunks, int rows) {
    switch (chunks) {
        case 1:
            xorRows<1>(target, source, rows);
            return;
        case 2:
            xorRows<2>(target, source, rows);
            return;
        case 3:
            xorRows<3>(target, source, rows);
            return;
        default:
            xorWideRows(target, source, chunks, rows);
    }
}

// The same, a pixel at a time, for the page's last row, where the padding would reach past the
// page's end.
void xorRowPixels(std::uint8_t* target, const std::uint8_t* pixels, int width) {
    for (int column = 0; column < width; ++column) {
        target[column] ^= pixels[column];
    }
}

// Colour 0 into `rows` rows from `at` on, `chunks` chunks a row, two at a time where they can.
// Fixed counts keep these stores as they are: a loop over a row's bytes becomes a library call
// per row, which costs more than the row.
template <int chunks>
[[gnu::always_inline]] inline void zeroRow(std::uint8_t* at) {
    for (int chunk = 0; chunk + 1 < chunks; chunk += 2) {
        storeZero<DoubleChunk>(at + chunk * chunkBytes);
    }
    if constexpr (chunks % 2 == 1) {
        storeZero<Chunk>(at + (chunks - 1) * chunkBytes);
    }
}

template <int chunks>
[[gnu::always_inline]] inline void zeroChunkRows(std::uint8_t* at, int rows) {
    int row = 0;
    for (; row + 1 < rows; row += 2, at += 2 * screenWidthPx) {
        zeroRow<chunks>(at);
        zeroRow<chunks>(at + screenWidthPx);
    }
    if (row < rows) {
        zeroRow<chunks>(at);
    }
}

// Colour 0 into `rows` rows from `at` on, one word or chunk a row.
template <class Bytes>
[[gnu::always_inline]] inline void zeroDown(std::uint8_t* at, int rows) {
    for (int row = 0; row < rows; ++row, at += screenWidthPx) {
        storeZero<Bytes>(at);
    }
}

// Colour 0 over an area, with stores that stay within each row of it: words for an area
// narrower than a chunk (one word that covers it when it is narrower than a word), otherwise
// chunks, the last of them overlapping the one before where the width is not whole chunks.
void zeroWithinArea(std::uint8_t* rowStart, int left, int width, int rows) {
    const int right = left + width;
    if (width < wordBytes) {
        zeroDown<std::uint64_t>(rowStart + std::min(left, screenWidthPx - wordBytes), rows);
    } else if (width < chunkBytes) {
        zeroDown<std::uint64_t>(rowStart + left, rows);
        zeroDown<std::uint64_t>(rowStart + right - wordBytes, rows);
    } else {
        for (int column = left; column < right; column += chunkBytes) {
            zeroDown<Chunk>(rowStart + std::min(column, right - chunkBytes), rows);
        }
    }
}

// Colour 0 over an area. Everything drawn on the page since it was blank is cleared with it, so
// colour 0 may also go past an area's right edge, into pixels that are blank or cleared too:
// each row takes whole chunks from its left edge, as long as they stay on the page.
[[gnu::always_inline]] inline void zeroArea(std::uint8_t* page, int offset, int width, int rows) {
    const int chunks = (width + chunkBytes - 1) / chunkBytes;
    const int left = offset % screenWidthPx;
    std::uint8_t* at = page + offset;
    if (offset + (rows - 1) * screenWidthPx + chunks * chunkBytes <= pageBytes) {
        switch (chunks) {
            case 1:
                zeroChunkRows<1>(at, rows);
                return;
            case 2:
                zeroChunkRows<2>(at, rows);
                return;
            case 3:
                zeroChunkRows<3>(at, rows);
                return;
            case 4:
                zeroChunkRows<4>(at, rows);
                return;
            default:
                break;
        }
    }
    zeroWithinArea(at - left, left, width, rows);
}

// Colour 0 over the areas and the pixels drawn on the page.
ZEMRAK_BUILT_FOR_AVX2_AND_OTHERS
void zeroDrawn(std::uint8_t* page, std::span<const PageArea> areas,
               std::span<const std::uint16_t> pixels) {
    for (const PageArea& area : areas) {
        zeroArea(page, area.offset, area.width, area.rows);
    }
    for (const std::uint16_t offset : pixels) {
        page[offset] = 0;
    }
}

// An image on the page's last rows whose padded last row would reach past the page's end: that
// row a pixel at a time, the others as usual. Kept out of line with the refusal below, so that
// placing does not keep registers for either.
[[gnu::noinline]] void placeOnTheLastRows(std::uint8_t* target, const Image& image) {
    const int rows = image.height() - 1;
    xorRowPixels(target + rows * screenWidthPx,
                 image.pixels().data() + static_cast<std::size_t>(rows * image.width()),
                 image.width());
    xorRowsOfImage(target, image.paddedRows().data(), image.chunksPerRow(), rows);
}

[[noreturn, gnu::noinline, gnu::cold]] void refusePlacing(const PlaceSite& site) {
    throw FatalError(describe(site));
}

}  // namespace

void Display::setPixel(float x, float y, int colour) {
    PixelRun run(*this);
    run.set(x, y, colour);
}

void Display::copyShownToDrawing() {
    pages_[1 - shown_] = pages_[shown_];
    drawn_[1 - shown_] = drawn_[shown_];
    drawingStale_ = false;
}

void Display::noteArea(int offset, int width, int rows) {
    Drawn& drawn = drawn_[1 - shown_];
    // Text runs along a row one cell after another: one area for the whole run.
    if (drawn.areaCount > 0) {
        PageArea& last = drawn.areas[static_cast<std::size_t>(drawn.areaCount - 1)];
        if (last.rows == rows && last.offset + last.width == offset &&
            (offset % screenWidthPx) != 0) {
            last.width += width;
            return;
        }
    }
    noteSeparateArea(offset, width, rows);
}

void Display::noteSeparateArea(int offset, int width, int rows) {
    Drawn& drawn = drawn_[1 - shown_];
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
        refusePlacing(site);
    }
    const int left = nearestPixel(x);
    const int top = nearestPixel(y);
    if (left + image.width() > screenWidthPx || top + image.height() > screenHeightPx) {
        refusePlacing(site);
    }
    Page& page = drawing();
    // Images seldom meet side by side: each takes an area of its own.
    noteSeparateArea(top * screenWidthPx + left, image.width(), image.height());
    std::uint8_t* target = page.data() + top * screenWidthPx + left;
    const bool lastRowSpillsOver = top + image.height() == screenHeightPx &&
                                   left + image.chunksPerRow() * chunkBytes > screenWidthPx;
    if (lastRowSpillsOver) [[unlikely]] {
        placeOnTheLastRows(target, image);
        return;
    }
    xorRowsOfImage(target, image.paddedRows().data(), image.chunksPerRow(), image.height());
}

void Display::clear() {
    Page& page = pages_[1 - shown_];
    Drawn& drawn = drawn_[1 - shown_];
    if (drawn.overflowed) {
        page.fill(0);
    } else {
        // The lists, read as spans whose sizes are taken once: the page's byte stores could
        // alias their counts.
        zeroDrawn(page.data(),
                  std::span(drawn.areas).first(static_cast<std::size_t>(drawn.areaCount)),
                  std::span(drawn.pixels).first(static_cast<std::size_t>(drawn.pixelCount)));
    }
    drawn.areaCount = 0;
    drawn.pixelCount = 0;
    drawn.overflowed = false;
    drawingStale_ = false;
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

void Display::restore(const Contents& contents) {
    pages_ = contents.pages;
    drawn_ = contents.drawn;
    shown_ = contents.shown;
    drawingStale_ = contents.drawingStale;
    cursorRow_ = contents.cursorRow;
    cursorColumn_ = contents.cursorColumn;
    textColour_ = static_cast<std::uint8_t>(contents.textColour);
}

void Display::show() {
    // The old shown page becomes the drawing page; its pixels are stale until the next clear.
    shown_ = 1 - shown_;
    drawingStale_ = true;
}

LitParts Display::shownLitParts() const {
    // What was drawn on the shown page since it was blank: clearing relies on the same lists.
    const Drawn& drawn = drawn_[static_cast<std::size_t>(shown_)];
    return {std::span(drawn.areas).first(static_cast<std::size_t>(drawn.areaCount)),
            std::span(drawn.pixels).first(static_cast<std::size_t>(drawn.pixelCount)),
            drawn.overflowed};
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
    // The page first: making it ready for drawing may replace the list of what was drawn.
    std::uint8_t* cell = drawing().data() + top * screenWidthPx + left;
    noteArea(top * screenWidthPx + left, static_cast<int>(codes.size()) * glyphSizePx, glyphSizePx);
    const std::uint64_t colourInEveryPixel = textColour_ * 0x0101010101010101ULL;
    for (const char code : codes) {
        // A copy of the glyph's rows: the page's byte stores below could alias the font.
        const Glyph rows = glyph(static_cast<unsigned char>(code));
        for (std::size_t y = 0; y < rows.size(); ++y) {
            const std::uint64_t lit = litPixelMasks[rows[y]] & colourInEveryPixel;
            std::memcpy(cell + y * screenWidthPx, &lit, sizeof lit);
        }
        cell += glyphSizePx;
    }
}

}  // namespace zemrak
