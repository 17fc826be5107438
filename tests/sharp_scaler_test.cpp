/*
 * Checks the scaling of a page of colour numbers to 32-bit pixels in two stages. sharpTaps gives,
 * for each output row or column, two page positions and a weight out of 256; SharpScaler applies
 * them to both axes and centres the picture on black. drawAll paints the whole output and sets
 * what drawChanges compares the page with next, so it comes first in each drawing test.
 */
#include "hosts/shared/sharp_scaler.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zemrak {
namespace {

TEST(SharpTaps, EnlargeByTheWholeFactorThenReduceLinearly) {
    // A tap names two page pixels and the second one's share in 256ths. The factor is rounded up:
    // 720 / 200 is 3.6, so 4. Row 3 samples at 3.5 * 800 / 720 - 0.5 = 3.39, between enlarged rows
    // 3 and 4, which come from page rows 0 and 1, and 0.39 * 256 rounds to 100. Between two copies
    // of one page pixel the weight is 0.
    struct Case {
        int pagePx;
        int outputPx;
        int index;
        ScaleTap tap;
    };
    // 2 -> 3: enlarged to 4, output pixel x samples it at (x + 1/2) * 4/3 - 1/2.
    // 200 -> 720: enlarged to 800, row 3 samples at 3.39, between page rows 0 and 1.
    // 320 -> 1000: enlarged to 1280, column 3 samples at 3.98, nearly all page column 1.
    const Case cases[] = {
        {2, 3, 0, {0, 0, 0}},        {2, 3, 1, {0, 1, 128}},         {2, 3, 2, {1, 1, 0}},
        {320, 960, 5, {1, 1, 0}},    {320, 960, 959, {319, 319, 0}}, {200, 720, 2, {0, 0, 0}},
        {200, 720, 3, {0, 1, 100}},  {200, 720, 4, {1, 1, 0}},       {320, 1000, 2, {0, 0, 0}},
        {320, 1000, 3, {0, 1, 251}}, {320, 300, 0, {0, 1, 9}},  // smaller than the page: a plain
                                                                // linear reduction
    };
    for (const Case& c : cases) {
        const std::vector<ScaleTap> taps = sharpTaps(c.pagePx, c.outputPx);
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.outputPx));
        const ScaleTap& tap = taps[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(tap, c.tap) << c.pagePx << " -> " << c.outputPx << " at " << c.index << ": "
                              << tap.first << " " << tap.second << " " << tap.weight;
    }
}

TEST(SharpTaps, AtMostOneBlendedPixelAtEachPageBoundary) {
    for (const int pagePx : {200, 320}) {
        for (int outputPx = pagePx; outputPx <= 2200; outputPx += 7) {
            const std::vector<ScaleTap> taps = sharpTaps(pagePx, outputPx);
            // Counts blends by the page pixel before the boundary. Enlarging by a rounded-up
            // factor puts neighbouring samples at least one enlarged pixel apart, so no two can
            // fall into the same gap.
            std::vector<int> blends(static_cast<std::size_t>(pagePx), 0);
            int previous = 0;
            for (const ScaleTap& tap : taps) {
                // Taps may not run backwards.
                ASSERT_GE(tap.first, previous) << outputPx;
                previous = tap.first;
                if (tap.weight == 0) {
                    ASSERT_EQ(tap.second, tap.first) << outputPx;
                } else {
                    // A blend takes direct neighbours, and its weight stays below 256: a full
                    // weight is written as the next pixel alone, with weight 0.
                    ASSERT_EQ(tap.second, tap.first + 1) << outputPx;
                    ASSERT_LT(tap.weight, 256) << outputPx;
                    ++blends[static_cast<std::size_t>(tap.first)];
                }
            }
            EXPECT_EQ(taps.front().first, 0) << outputPx;
            // The last output pixel must reach the page's last one, so nothing is cut off at the
            // end.
            EXPECT_EQ(taps.back().second, pagePx - 1) << outputPx;
            for (const int count : blends) {
                ASSERT_LE(count, 1) << pagePx << " -> " << outputPx;
            }
        }
    }
}

std::array<Pixel32, 16> testColours() {
    std::array<Pixel32, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Colour i has i + 1 in all four bytes, from 0x01010101 to 0x10101010, so none equals
        // black or untouched.
        colours[i] = 0x01010101U * static_cast<Pixel32>(i + 1);
    }
    return colours;
}

constexpr Pixel32 black = 0xFF000000;
constexpr Pixel32 untouched = 0x12345678;

TEST(SharpScaler, ExactMultipleRepeatsEachPixelAndLetterboxesOnBlack) {
    // Square pixels in 640 x 480: twice the page, 640 x 400, with 40 black rows above and
    // below. Rows are 650 pixels apart; the 10 beyond each row are not the output's.
    constexpr int pitch = 650;
    Page page{};
    for (int y = 0; y < screenHeightPx; ++y) {
        for (int x = 0; x < screenWidthPx; ++x) {
            // The colour grows by 1 per column and 3 per row, so swapped axes or a shifted row
            // give a wrong colour.
            page[static_cast<std::size_t>(y * screenWidthPx + x)] =
                static_cast<std::uint8_t>((x + 3 * y) % 16);
        }
    }
    const std::array<Pixel32, 16> colours = testColours();
    SharpScaler scaler({640, 480}, true, colours, black);
    EXPECT_EQ(scaler.picture(), (PixelRect{0, 40, 640, 400}));
    std::vector<Pixel32> pixels(pitch * 480, untouched);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * pitch + x)]; };

    scaler.drawAll(page, pixels, pitch);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inPicture = y >= 40 && y < 440;
            // Output pixel (5, 43) comes from page column 2 and row 1: 2 + 3 * 1 = 5, so colour 5.
            const Pixel32 expected =
                inPicture ? colours[static_cast<std::size_t>((x / 2 + 3 * ((y - 40) / 2)) % 16)]
                          : black;
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
        // Column 645 lies in the gap between rows, which drawing must leave alone.
        ASSERT_EQ(at(645, y), untouched) << y;
    }
}

TEST(SharpScaler, RedrawsOnlyTheOutputRowsOfChangedPageRows) {
    // Square pixels in 640 x 480, as above: page row 10 becomes output rows 60 and 61.
    constexpr int pitch = 640;
    Page page{};
    SharpScaler scaler({640, 480}, true, testColours(), black);
    std::vector<Pixel32> pixels(pitch * 480);
    scaler.drawAll(page, pixels, pitch);
    // Overwrites the output but not the page, so any row drawn afterwards stands out.
    std::fill(pixels.begin(), pixels.end(), untouched);

    // An unchanged page gives a rectangle of height 0 and draws nothing.
    EXPECT_EQ(scaler.drawChanges(page, pixels, pitch).height, 0);
    page[10 * screenWidthPx + 5] = 7;
    // Page row 10 starts at 40 + 2 * 10 = 60. The rectangle spans the full width although one
    // pixel changed, which is why column 0 is expected to be redrawn below.
    EXPECT_EQ(scaler.drawChanges(page, pixels, pitch), (PixelRect{0, 60, 640, 2}));
    for (int y = 0; y < 480; ++y) {
        const bool redrawn = y == 60 || y == 61;
        EXPECT_EQ(pixels[static_cast<std::size_t>(y * pitch + 10)],
                  redrawn ? testColours()[7] : untouched)
            << y;
        EXPECT_EQ(pixels[static_cast<std::size_t>(y * pitch)],
                  redrawn ? testColours()[0] : untouched)
            << y;
    }
}

TEST(SharpScaler, BoundaryRowBlendsEachByteOnItsOwn) {
    // 960 x 720 at 4:3: three output columns per page column, and output row 3 takes page row 1
    // by 100/256. Each byte: 255 -> 0 gives (255 * 156 + 128) / 256 = 155, 0 -> 255 gives 100.
    Page page{};
    std::fill(page.begin() + screenWidthPx, page.begin() + 2 * screenWidthPx, std::uint8_t{2});
    std::array<Pixel32, 16> colours{};
    // The two colours are opposite in each byte, so neighbouring bytes blend in opposite
    // directions and a carry from one into the next would show.
    colours[0] = 0xFF00FF00;
    colours[2] = 0x00FF00FF;
    SharpScaler scaler({960, 720}, false, colours, black);
    std::vector<Pixel32> pixels(960 * 720, untouched);
    scaler.drawAll(page, pixels, 960);

    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 960 + x)]; };
    EXPECT_EQ(at(0, 2), 0xFF00FF00);
    // 155 is 0x9B and 100 is 0x64. Rows 2 and 4 on either side are unblended.
    EXPECT_EQ(at(0, 3), 0x9B649B64);
    EXPECT_EQ(at(959, 3), 0x9B649B64);
    EXPECT_EQ(at(0, 4), 0x00FF00FF);

    // Output rows 3 and 7 blend page row 1 with its neighbours, 4 to 6 repeat it.
    std::fill(page.begin() + screenWidthPx, page.begin() + 2 * screenWidthPx, std::uint8_t{0});
    // Row 3 changes although it belongs mostly to page row 0, so a changed page row must also
    // redraw the blends it takes part in.
    EXPECT_EQ(scaler.drawChanges(page, pixels, 960), (PixelRect{0, 3, 960, 5}));
    // Blending two equal colours must give back exactly that colour: (255 * 256 + 128) / 256 is
    // still 255.
    EXPECT_EQ(at(0, 3), 0xFF00FF00);
}

}  // namespace
}  // namespace zemrak
