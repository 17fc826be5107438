#pragma once

// Setting many pixels at a time, for the pixel effects: the display's own list of drawn pixels
// kept at hand, and page offsets worked out four pixels at a time. Only the code that draws the
// effects and the display itself include this.

#include <bit>
#include <cstdint>

#include "platform/display.hpp"
#include "platform/lanes.hpp"

namespace zemrak {

// The whole number nearest to a coordinate, a tie going to the even one, for coordinates from
// -2^22 to 2^22. Adding 1.5 x 2^23 leaves no fraction bits, so the float addition itself does
// the rounding in the default rounding mode, and the sum's low bits hold the result.
inline int nearestPixel(float coordinate) {
    constexpr float roundingOffset = 12582912.0f;  // 1.5 x 2^23
    return std::bit_cast<std::int32_t>(coordinate + roundingOffset) -
           std::bit_cast<std::int32_t>(roundingOffset);
}

// For four pixels whose coordinates, no larger than 2^22 either way, come in the lanes x and y
// by turns: the offset on the page of each pixel that Display::setPixel sets, each coordinate
// rounded to the nearest whole pixel, a tie going to the even one, and -1 for each it skips.
// The lanes are passed by reference: a vector this wide is passed by value in registers only
// on machines that have them.
[[gnu::always_inline]] inline void pageOffsetsOf(const FloatLanes& coordinates,
                                                 std::int32_t* offsets) {
    // nearestPixel in each lane.
    constexpr float roundingOffset = 12582912.0f;  // 1.5 x 2^23
    const FloatLanes sums = coordinates + roundingOffset;
    SignedLanes rounded;
    static_assert(sizeof rounded == sizeof sums);
    __builtin_memcpy(&rounded, &sums, sizeof rounded);
    rounded -= std::bit_cast<std::int32_t>(roundingOffset);
    // Columns 0..319 and rows 0..199, as unsigned numbers; a row counts 320 pixels.
    const Lanes sizes{screenWidthPx, screenHeightPx, screenWidthPx, screenHeightPx,
                      screenWidthPx, screenHeightPx, screenWidthPx, screenHeightPx};
    const SignedLanes onScreen = __builtin_convertvector(rounded, Lanes) < sizes;
    const SignedLanes steps{1, screenWidthPx, 1, screenWidthPx, 1, screenWidthPx, 1, screenWidthPx};
    const SignedLanes parts = rounded * steps;
    // Each pixel's two lanes together, in the first of them.
    const SignedLanes sums2 = parts + __builtin_shufflevector(parts, parts, 1, 0, 3, 2, 5, 4, 7, 6);
    const SignedLanes both =
        onScreen & __builtin_shufflevector(onScreen, onScreen, 1, 0, 3, 2, 5, 4, 7, 6);
    const SignedLanes chosen = (sums2 & both) | ~both;
    using FourLanes = std::int32_t __attribute__((vector_size(16)));
    const FourLanes four = __builtin_shufflevector(chosen, chosen, 0, 2, 4, 6);
    __builtin_memcpy(offsets, &four, sizeof four);
}

// Sets pixels one after another as setPixel does, keeping the page and the count of pixels
// drawn at hand: a byte stored into the page might alias the display's own fields, which
// would then be read again after every pixel. Nothing else may draw while a run lasts.
class PixelRun {
public:
    explicit PixelRun(Display& display)
        : page_(display.drawing().data()),
          drawn_(display.drawn_[static_cast<std::size_t>(1 - display.shown_)]),
          count_(drawn_.pixelCount) {}
    PixelRun(const PixelRun&) = delete;
    PixelRun& operator=(const PixelRun&) = delete;
    ~PixelRun() { drawn_.pixelCount = count_; }

    void set(float x, float y, int colour) {
        // The coordinates that round into 0..319 and 0..199.
        if (!(x >= -0.5f && x < 319.5f && y >= -0.5f && y < 199.5f)) {
            return;
        }
        const int offset = nearestPixel(y) * screenWidthPx + nearestPixel(x);
        page_[offset] = static_cast<std::uint8_t>(colour & 15);
        if (count_ == Display::Drawn::pixelCapacity) {
            drawn_.overflowed = true;
        } else {
            drawn_.pixels[static_cast<std::size_t>(count_++)] = static_cast<std::uint16_t>(offset);
        }
    }

    // True when the next `pixels` pixels set fit in the list of what was drawn.
    bool hasRoomFor(int pixels) const { return count_ + pixels <= Display::Drawn::pixelCapacity; }
    // The pixels at these offsets on the page one after another, in colours 0..15, skipping
    // each offset of -1; the list has room for them all, and the offsets go on in fours past
    // the last, each a number. The list takes them four at a time, a skipped one as pixel 0:
    // clearing that as well changes nothing, as every pixel set since the page was blank is
    // cleared with it. The page is drawn on through a copy of its address, so that its byte
    // stores cannot be taken to change the run's own fields.
    void setAllOnPage(const std::int32_t* offsets, const std::uint8_t* colours, int count) {
        using FourOffsets = std::int32_t __attribute__((vector_size(16)));
        using FourListed = std::uint16_t __attribute__((vector_size(8)));
        std::uint16_t* const listed = drawn_.pixels.data() + count_;
        for (int entry = 0; entry < count; entry += 4) {
            FourOffsets four;
            __builtin_memcpy(&four, offsets + entry, sizeof four);
            const FourListed onPage = __builtin_convertvector(four & (four >= 0), FourListed);
            __builtin_memcpy(listed + entry, &onPage, sizeof onPage);
        }
        std::uint8_t* const page = page_;
        for (int pixel = 0; pixel < count; ++pixel) {
            const std::int32_t offset = offsets[pixel];
            if (offset >= 0) {
                page[offset] = colours[pixel];
            }
        }
        count_ += count;
    }

private:
    std::uint8_t* page_;
    Display::Drawn& drawn_;
    int count_;
};

}  // namespace zemrak
