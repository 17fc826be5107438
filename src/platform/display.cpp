#include "platform/display.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/font.hpp"

namespace zemrak {

namespace {

// Rounds to the nearest whole pixel, a tie going to the even one, as std::nearbyint does in the
// default rounding mode, but without a library call: adding 2^23 to a smaller magnitude leaves
// no fraction bits, so the float addition itself does the rounding.
float roundToPixel(float coordinate) {
    constexpr float wholeFrom = 8388608.0f;  // 2^23: every float this large is whole
    const float magnitude = std::fabs(coordinate);
    if (!(magnitude < wholeFrom)) {
        return coordinate;
    }
    return std::copysign((magnitude + wholeFrom) - wholeFrom, coordinate);
}

// Exclusive-or of a row of colour numbers into the page, eight pixels at a time: the compiler
// leaves the plain byte loop as it is, one pixel per step.
void xorRow(std::uint8_t* target, const std::uint8_t* source, int width) {
    int column = 0;
    for (; column + 8 <= width; column += 8) {
        std::uint64_t page = 0;
        std::uint64_t image = 0;
        std::memcpy(&page, target + column, sizeof page);
        std::memcpy(&image, source + column, sizeof image);
        page ^= image;
        std::memcpy(target + column, &page, sizeof page);
    }
    for (; column < width; ++column) {
        target[column] ^= source[column];
    }
}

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

}  // namespace

Page& Display::drawing() {
    Page& page = pages_[1 - shown_];
    if (drawingStale_) {
        page = pages_[shown_];
        usedRows_[1 - shown_] = usedRows_[shown_];
        drawingStale_ = false;
    }
    return page;
}

void Display::markRows(int top, int count) {
    std::fill_n(usedRows_[1 - shown_].begin() + top, count, true);
}

const Page& Display::drawingPage() {
    return drawing();
}

void Display::setPixel(float x, float y, int colour) {
    const float px = roundToPixel(x);
    const float py = roundToPixel(y);
    if (!(px >= 0.0f && px < screenWidthPx && py >= 0.0f && py < screenHeightPx)) {
        return;
    }
    Page& page = drawing();
    const auto row = static_cast<std::size_t>(py);
    const auto column = static_cast<std::size_t>(px);
    usedRows_[1 - shown_][row] = true;
    page[row * screenWidthPx + column] = static_cast<std::uint8_t>(colour & 15);
}

Image Display::capture(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    const Page& page = drawing();
    for (int row = 0; row < height; ++row) {
        const auto* source = page.data() + (row + 1) * screenWidthPx + 1;
        std::copy_n(source, width, image.pixels.begin() + row * width);
    }
    return image;
}

void Display::place(const Image& image, float x, float y, const PlaceSite& site) {
    const float px = roundToPixel(x);
    const float py = roundToPixel(y);
    if (!(px >= 0.0f && py >= 0.0f && px + static_cast<float>(image.width) <= screenWidthPx &&
          py + static_cast<float>(image.height) <= screenHeightPx)) {
        throw FatalError(describe(site));
    }
    Page& page = drawing();
    const int left = static_cast<int>(px);
    const int top = static_cast<int>(py);
    markRows(top, image.height);
    for (int row = 0; row < image.height; ++row) {
        xorRow(page.data() + (top + row) * screenWidthPx + left,
               image.pixels.data() + row * image.width, image.width);
    }
}

void Display::clear() {
    Page& page = pages_[1 - shown_];
    auto& used = usedRows_[1 - shown_];
    for (int row = 0; row < screenHeightPx;) {
        if (!used[static_cast<std::size_t>(row)]) {
            ++row;
            continue;
        }
        int end = row;
        while (end < screenHeightPx && used[static_cast<std::size_t>(end)]) {
            used[static_cast<std::size_t>(end)] = false;
            ++end;
        }
        std::fill(page.begin() + row * screenWidthPx, page.begin() + end * screenWidthPx, 0);
        row = end;
    }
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
    for (const char character : text) {
        if (cursorColumn_ > textColumns) {
            ++cursorRow_;
            cursorColumn_ = 1;
        }
        drawGlyph(cursorRow_, cursorColumn_, static_cast<unsigned char>(character));
        ++cursorColumn_;
    }
    ++cursorRow_;
    cursorColumn_ = 1;
}

void Display::drawGlyph(int row, int column, unsigned char code) {
    if (row < 1 || row > textRows || column < 1 || column > textColumns) {
        return;
    }
    Page& page = drawing();
    const Glyph& rows = glyph(code);
    const int left = (column - 1) * glyphSizePx;
    const int top = (row - 1) * glyphSizePx;
    markRows(top, glyphSizePx);
    const std::uint64_t colourInEveryPixel = textColour_ * 0x0101010101010101ULL;
    for (int y = 0; y < glyphSizePx; ++y) {
        const std::uint64_t pixels =
            litPixelMasks[rows[static_cast<std::size_t>(y)]] & colourInEveryPixel;
        std::memcpy(page.data() + (top + y) * screenWidthPx + left, &pixels, sizeof pixels);
    }
}

}  // namespace zemrak
