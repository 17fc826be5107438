/*
 * Scales a page in two passes, first across and then down. The constructor works out the taps of
 * both axes once; drawRows then scales the changed page rows into scaledRows_ and makes each
 * output row that depends on them from one or two of those. A buffer needs drawAll first, because
 * drawChanges compares with drawn_, the page drawn last, and leaves all other pixels, the black
 * included, as they are.
 */
#include "hosts/shared/sharp_scaler.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace zemrak {

namespace {

constexpr int fullWeight = 256;

// Each channel of `from` moved towards `to` by weight / 256, rounded to nearest. Two channels
// at a time, each in 16 bits: 255 * 256 plus the rounding still fits.
Pixel32 blend(Pixel32 from, Pixel32 to, int weight) {
    constexpr Pixel32 evenBytes = 0x00FF00FF;
    constexpr Pixel32 rounding = 0x00800080;
    const auto w = static_cast<Pixel32>(weight);
    const Pixel32 keep = fullWeight - w;
    const Pixel32 even = (((from & evenBytes) * keep + (to & evenBytes) * w + rounding) >> 8);
    // The odd channels are shifted down to leave room for the product. Their results then lie in
    // the upper byte of each 16-bit half, so they need only the mask and no shift back. Going from
    // 0 to 255 at weight 128, a channel becomes (255 * 128 + 128) / 256 = 128.
    const Pixel32 odd = ((from >> 8) & evenBytes) * keep + ((to >> 8) & evenBytes) * w + rounding;
    return (even & evenBytes) | (odd & ~evenBytes);
}

// Nothing is clipped, so the area must lie within the pixels. One without width or height writes
// nothing, which lets drawAll pass margins that are empty.
void fill(std::span<Pixel32> pixels, int pitch, PixelRect area, Pixel32 colour) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * pitch + area.x;
        std::fill(row, row + area.width, colour);
    }
}

}  // namespace

std::vector<ScaleTap> sharpTaps(int pagePx, int outputPx) {
    // Division rounded up: 320 page pixels on 800 output pixels give factor 3 and an enlarged row
    // of 960. pagePx must be above zero.
    const int factor = std::max(1, (outputPx + pagePx - 1) / pagePx);
    const std::int64_t enlargedPx = std::int64_t{pagePx} * factor;
    // Output pixel x samples the enlarged row at (x + 1/2) * enlarged / output - 1/2, here
    // counted in units of 1 / (2 * output) so that it stays whole. The enlargement covers the
    // output, so the position is never negative and its right neighbour is always there.
    const std::int64_t unit = 2 * std::int64_t{outputPx};
    std::vector<ScaleTap> taps;
    taps.reserve(static_cast<std::size_t>(outputPx));
    for (int x = 0; x < outputPx; ++x) {
        // With 2 page pixels on 3 output pixels the factor is 2, the enlarged row 4 and the unit
        // 6. The positions are 1, 9 and 17, which give the taps {0, 0, 0}, {0, 1, 128} and {1, 1,
        // 0}: only the middle pixel straddles the boundary.
        const std::int64_t position = (2 * std::int64_t{x} + 1) * enlargedPx - outputPx;
        const std::int64_t left = position / unit;
        const auto first = static_cast<int>(left / factor);
        const auto second = static_cast<int>((left + 1) / factor);
        const auto weight = static_cast<int>(((position % unit) * fullWeight + unit / 2) / unit);
        // When the output is an exact multiple of the page, the last pixel's `second` comes out
        // one past the page, with weight 0. Storing `first` twice keeps that index out of the
        // taps, as drawRows and scaleRow use them to index.
        if (second == first || weight == 0) {
            taps.push_back({first, first, 0});
        } else if (weight == fullWeight) {
            // A remainder just short of a whole unit rounds up to 256. The pixel is then entirely
            // `second` and is stored as a plain copy, so a stored weight is at most 255.
            taps.push_back({second, second, 0});
        } else {
            taps.push_back({first, second, weight});
        }
    }
    return taps;
}

// Members are initialised in the order the class declares them, so picture_ must stay declared
// before columns_, rows_ and scaledRows_, which take their sizes from it.
SharpScaler::SharpScaler(PixelSize output, bool squarePixels,
                         const std::array<Pixel32, 16>& colours, Pixel32 black)
    : output_(output),
      picture_(fitPicture(output, squarePixels)),
      colours_(colours),
      black_(black),
      columns_(sharpTaps(screenWidthPx, picture_.width)),
      rows_(sharpTaps(screenHeightPx, picture_.height)),
      scaledRows_(static_cast<std::size_t>(screenHeightPx) *
                  static_cast<std::size_t>(picture_.width)) {}

void SharpScaler::drawAll(const Page& page, std::span<Pixel32> pixels, int pitch) {
    const PixelRect& p = picture_;
    fill(pixels, pitch, {0, 0, output_.width, p.y}, black_);
    fill(pixels, pitch, {0, p.y, p.x, p.height}, black_);
    fill(pixels, pitch, {p.x + p.width, p.y, output_.width - p.x - p.width, p.height}, black_);
    fill(pixels, pitch, {0, p.y + p.height, output_.width, output_.height - p.y - p.height},
         black_);
    // Every row counts as changed, whatever drawn_ holds, so the buffer's earlier content does not
    // matter.
    RowFlags all;
    all.fill(true);
    drawRows(page, all, pixels, pitch);
}

PixelRect SharpScaler::drawChanges(const Page& page, std::span<Pixel32> pixels, int pitch) {
    RowFlags changed;
    for (int y = 0; y < screenHeightPx; ++y) {
        const auto offset = static_cast<std::ptrdiff_t>(y) * screenWidthPx;
        changed[static_cast<std::size_t>(y)] = !std::equal(
            page.begin() + offset, page.begin() + offset + screenWidthPx, drawn_.begin() + offset);
    }
    return drawRows(page, changed, pixels, pitch);
}

PixelRect SharpScaler::drawRows(const Page& page, const RowFlags& changed,
                                std::span<Pixel32> pixels, int pitch) {
    assert(pitch >= output_.width && pixels.size() >= static_cast<std::size_t>(pitch) *
                                                          static_cast<std::size_t>(output_.height));
    drawn_ = page;
    // Rows that did not change keep their scaled pixels from an earlier call. A blend of a changed
    // row with an unchanged neighbour relies on them.
    for (int y = 0; y < screenHeightPx; ++y) {
        if (changed[static_cast<std::size_t>(y)]) {
            scaleRow(page, y);
        }
    }
    const auto width = static_cast<std::size_t>(picture_.width);
    int top = picture_.height;
    int bottom = 0;
    for (int y = 0; y < picture_.height; ++y) {
        const ScaleTap& tap = rows_[static_cast<std::size_t>(y)];
        if (!changed[static_cast<std::size_t>(tap.first)] &&
            !changed[static_cast<std::size_t>(tap.second)]) {
            continue;
        }
        top = std::min(top, y);
        // Rows come in rising order, so the last one redrawn sets the end. If rows 4 and 9 are
        // redrawn, the result spans 4 to 10, a height of 6, including the untouched rows between.
        bottom = y + 1;
        const auto out =
            pixels.begin() + static_cast<std::ptrdiff_t>(picture_.y + y) * pitch + picture_.x;
        const auto upper = scaledRows_.begin() + static_cast<std::ptrdiff_t>(tap.first * width);
        if (tap.weight == 0) {
            std::copy_n(upper, width, out);
        } else {
            const auto lower =
                scaledRows_.begin() + static_cast<std::ptrdiff_t>(tap.second * width);
            const int weight = tap.weight;
            std::transform(upper, upper + static_cast<std::ptrdiff_t>(width), lower, out,
                           [weight](Pixel32 a, Pixel32 b) { return blend(a, b, weight); });
        }
    }
    // Without this case the height would be 0 minus the picture's height, a negative number.
    if (bottom == 0) {
        return {picture_.x, picture_.y, picture_.width, 0};
    }
    return {picture_.x, picture_.y + top, picture_.width, bottom - top};
}

void SharpScaler::scaleRow(const Page& page, int y) {
    const auto row = page.begin() + static_cast<std::ptrdiff_t>(y) * screenWidthPx;
    auto out = scaledRows_.begin() + static_cast<std::ptrdiff_t>(y) * picture_.width;
    // A copy of its own: the compiler need not fear that the rows written overwrite it.
    const std::array<Pixel32, 16> colours = colours_;
    for (const ScaleTap& tap : columns_) {
        // The mask keeps the index within the sixteen colours. Blending works on the output
        // colours, since a value between two palette indexes would mean nothing.
        const Pixel32 left = colours[row[tap.first] & 0x0FU];
        *out++ = tap.weight == 0 ? left : blend(left, colours[row[tap.second] & 0x0FU], tap.weight);
    }
}

}  // namespace zemrak
