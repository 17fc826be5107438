#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/shared/picture_fit.hpp"
#include "platform/page.hpp"

namespace zemrak {

// Where an output pixel takes its colour from along one axis: page pixel `first`, blended
// towards page pixel `second` by `weight` 256ths. Inside a page pixel both are the same and
// the weight is 0; only at the boundary between two page pixels does a blend remain.
struct ScaleTap {
    int first = 0;
    int second = 0;
    int weight = 0;

    bool operator==(const ScaleTap&) const = default;
};

// The taps of `outputPx` pixels showing `pagePx` page pixels: the page enlarged by the whole
// factor that first covers the output, each pixel repeated, then reduced linearly to the
// output, sampled at the centre of each output pixel.
std::vector<ScaleTap> sharpTaps(int pagePx, int outputPx);

// 32-bit pixels with a byte per channel, the channels in any order.
using Pixel32 = std::uint32_t;

// Draws pages into an output of 32-bit pixels: the picture in the rectangle of fitPicture,
// sharp at any size, on black. The layout is worked out once, so a page costs one pass over
// the rows it changed: each such page row is scaled across once, and each output row is a copy
// of a scaled row or a blend of two.
class SharpScaler {
public:
    // `colours` are the sixteen colours of the page, and `black` the colour around the
    // picture, as the output's pixels hold them.
    SharpScaler(PixelSize output, bool squarePixels, const std::array<Pixel32, 16>& colours,
                Pixel32 black);

    PixelSize output() const { return output_; }
    PixelRect picture() const { return picture_; }

    // The page and the black around it. `pixels` holds the output's rows `pitch` pixels apart.
    void drawAll(const Page& page, std::span<Pixel32> pixels, int pitch);
    // Into the pixels drawn last: what differs from the page drawn then. Returns the part of
    // the output that changed, of no height if nothing did.
    PixelRect drawChanges(const Page& page, std::span<Pixel32> pixels, int pitch);

private:
    using RowFlags = std::array<bool, screenHeightPx>;

    PixelRect drawRows(const Page& page, const RowFlags& changed, std::span<Pixel32> pixels,
                       int pitch);
    void scaleRow(const Page& page, int y);

    PixelSize output_;
    PixelRect picture_;
    std::array<Pixel32, 16> colours_;
    Pixel32 black_;
    std::vector<ScaleTap> columns_;
    std::vector<ScaleTap> rows_;
    std::vector<Pixel32> scaledRows_;  // each page row, scaled across the picture's width
    Page drawn_{};
};

}  // namespace zemrak
