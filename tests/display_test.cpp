/*
 * Exercises the display through its two pages of 320 by 200 one-byte pixels: pixels, images and
 * text go to the drawing page, show copies it to the shown page, and clear blanks it. Coordinates
 * are rounded first and checked against the screen afterwards, which many of the edge values here
 * turn on. Because clearing touches only what was drawn, several tests repeat show and clear to
 * catch a drawing path that fails to note its pixels.
 */
#include "platform/display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/display_pixel_run.hpp"
#include "platform/font.hpp"

namespace zemrak {
namespace {

// Returns int, so a failed comparison prints a number and not a character. x and y are not checked
// and must lie on the page.
int pixelAt(Display& display, int x, int y) {
    return display.drawingPage()[y * 320 + x];
}

bool pageIsBlank(const Page& page) {
    return std::all_of(page.begin(), page.end(), [](std::uint8_t colour) { return colour == 0; });
}

Image block(int width, int height, std::uint8_t colour) {
    return {width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), colour)};
}

TEST(DisplaySetPixel, RoundsEachCoordinateToNearestWithTiesToEven) {
    struct Case {
        float x, y;
        int px, py;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. -0.5 rounds to zero and so still
    // lands on the screen.
    const Case cases[] = {{2.5f, 3.5f, 2, 4},
                          {0.5f, 1.5f, 0, 2},
                          {7.4f, 7.6f, 7, 8},
                          {319.4f, 199.4f, 319, 199},
                          {-0.5f, 10.5f, 0, 10}};
    for (const Case& c : cases) {
        // A fresh display for each case, so a pixel left by an earlier one cannot satisfy the
        // check.
        Display display;
        display.setPixel(c.x, c.y, 9);
        EXPECT_EQ(pixelAt(display, c.px, c.py), 9) << c.x << "," << c.y;
    }
}

TEST(DisplaySetPixel, SkipsPixelsOffTheScreen) {
    Display display;
    // 319.5 ties to 320 and -0.6 rounds to -1, both just outside.
    for (const auto& [x, y] :
         {std::pair{-1.0f, 5.0f}, {320.0f, 5.0f}, {5.0f, 200.0f}, {5.0f, -0.6f}, {319.5f, 5.0f}}) {
        display.setPixel(x, y, 15);
    }
    // The whole page is searched because an unchecked offset would land elsewhere: (320, 5) would
    // become column 0 of row 6.
    for (const std::uint8_t colour : display.drawingPage()) {
        ASSERT_EQ(colour, 0);
    }
}

TEST(DisplaySetPixel, OffsetsWorkedOutFourAtATimeSetAndSkipTheSamePixels) {
    // Within 2^22 of the screen, four pixels' coordinates in eight lanes, x and y by turns.
    const float coordinates[] = {-3e6f,  -1.5f,  -0.5f, -0.4f,  0,       0.5f,   198.5f, 199.4f,
                                 199.5f, 199.6f, 200,   318.5f, 319.49f, 319.5f, 320.5f, 4e6f};
    for (const float x : coordinates) {
        for (const float y : coordinates) {
            Display plain;
            Display fourAtATime;
            // Same order as the colours in the run below: when x equals y both calls hit one
            // pixel, and the later colour, 12, must win on both displays.
            plain.setPixel(x, y, 11);
            plain.setPixel(y, x, 12);
            // Four x, y pairs: (x, y), (y, x), (5, 6) and (x, 7). Only the first two are drawn;
            // the others check that a pixel off the screen does not disturb its neighbours'
            // offsets.
            const FloatLanes lanes{x, y, y, x, 5, 6, x, 7};
            std::array<std::int32_t, 4> offsets{};
            pageOffsetsOf(lanes, offsets.data());
            {
                // The inner block ends the run's lifetime before the pages are compared.
                PixelRun run(fourAtATime);
                ASSERT_TRUE(run.hasRoomFor(2));
                const std::array<std::uint8_t, 2> colours{11, 12};
                run.setAllOnPage(offsets.data(), colours.data(), 2);
            }
            ASSERT_EQ(fourAtATime.drawingPage(), plain.drawingPage()) << x << "," << y;
            ASSERT_EQ(offsets[2], 6 * 320 + 5);
            // An offset of -1 marks a pixel to skip. The bounds follow the rounding: -0.5 still
            // reaches column 0, while 319.5 already rounds to 320.
            ASSERT_EQ(offsets[3], x < -0.5f || x >= 319.5f
                                      ? -1
                                      : 7 * 320 + static_cast<int>(std::nearbyint(x)));
            // Pixels set through a run must be noted for clearing just as setPixel's are, or they
            // would outlast these rounds.
            for (int frame = 0; frame < 2; ++frame) {
                fourAtATime.show();
                fourAtATime.clear();
            }
            ASSERT_TRUE(pageIsBlank(fourAtATime.drawingPage())) << "the pixels are cleared";
        }
    }
}

TEST(DisplayPlace, CombinesByExclusiveOrAndTwiceRestores) {
    Display display;
    display.setPixel(10, 10, 0b0101);
    const Image image = block(2, 1, 0b0011);
    // 0101 xor 0011 gives 0110, and the second placement turns 0110 back into 0101. Over a blank
    // pixel the image's own colour appears, then vanishes.
    display.place(image, 10, 10, {"test", ""});
    EXPECT_EQ(pixelAt(display, 10, 10), 0b0110);
    EXPECT_EQ(pixelAt(display, 11, 10), 0b0011);
    display.place(image, 10, 10, {"test", ""});
    EXPECT_EQ(pixelAt(display, 10, 10), 0b0101);
    EXPECT_EQ(pixelAt(display, 11, 10), 0);
}

TEST(DisplayPlace, CombinesEveryPixelOfImagesOfEveryWidthAndNothingAround) {
    for (int width = 1; width <= 41; ++width) {
        Display display;
        // Colours vary along both axes, so a pixel changed outside the image, or combined with the
        // wrong neighbour, shows up.
        const auto background = [](int x, int y) { return (x * 3 + y * 5) % 16; };
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 320; ++x) {
                display.setPixel(static_cast<float>(x), static_cast<float>(y), background(x, y));
            }
        }
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * 3; ++i) {
            // Steps of 7 modulo 16 make neighbouring pixels differ, so a shifted or repeated group
            // of pixels cannot pass unseen.
            pixels.push_back(static_cast<std::uint8_t>((i * 7 + 1) % 16));
        }
        // Moves the image along with its width, always to an odd column. The widest, 41, covers
        // columns 83 to 123, well inside the page.
        const int left = 2 * width + 1;
        display.place(Image(width, 3, pixels), static_cast<float>(left), 2, {"test", ""});
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= left && x < left + width && y >= 2 && y < 5;
                const int expected =
                    inside ? background(x, y) ^
                                 pixels[static_cast<std::size_t>((y - 2) * width + x - left)]
                           : background(x, y);
                ASSERT_EQ(pixelAt(display, x, y), expected)
                    << "width " << width << " at " << x << "," << y;
            }
        }
    }
}

TEST(DisplayPlace, RefusesImagesNotWhollyOnScreenAfterRounding) {
    const Image ship = block(15, 7, 1);
    struct Case {
        float x, y;
        bool fits;
    };
    // For a 15 by 7 image the last fitting corner is (305, 193). 305.5 ties to 306 and is refused,
    // while 192.5 ties to 192 and fits.
    const Case cases[] = {{305.4f, 0, true},  {305.5f, 0, false}, {0, 193, true},
                          {0, 193.5f, false}, {-0.5f, 0, true},   {-0.6f, 0, false},
                          {0, 192.5f, true}};
    for (const Case& c : cases) {
        Display display;
        if (c.fits) {
            EXPECT_NO_THROW(display.place(ship, c.x, c.y, {"test", ""})) << c.x << "," << c.y;
        } else {
            EXPECT_THROW(display.place(ship, c.x, c.y, {"test", ""}), FatalError)
                << c.x << "," << c.y;
            // The fit must be checked before the first pixel is written, or a refused image would
            // leave a part behind.
            for (const std::uint8_t colour : display.drawingPage()) {
                ASSERT_EQ(colour, 0) << "a refused placement must draw nothing";
            }
        }
    }
}

TEST(DisplayPlace, ReportNamesTheStepAndTheObject) {
    Display display;
    try {
        // Columns 310 to 329 would be needed, past the last column, 319. The number 7 follows the
        // object's name in the message.
        display.place(block(20, 25, 1), 310, 0, {"drawHazards", "hazard", 7});
        FAIL() << "placement off the right edge was accepted";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "Illegal function call in drawHazards, hazard 7");
    }
}

TEST(DisplayCapture, TakesFromOneOneToWidthHeightInclusive) {
    Display display;
    display.setPixel(0, 0, 4);  // row 0 and column 0 lie outside every capture
    display.setPixel(1, 1, 1);
    display.setPixel(3, 1, 2);
    display.setPixel(1, 2, 3);
    display.setPixel(3, 2, 5);
    display.setPixel(4, 2, 6);  // just right of the rectangle
    // Covers columns 1 to 3 of rows 1 and 2, stored row by row: 1, 0, 2 and then 3, 0, 5. The
    // zeros are the untouched pixels of column 2.
    const Image image = display.capture(3, 2);
    EXPECT_EQ(image, (Image{3, 2, {1, 0, 2, 3, 0, 5}}));
}

TEST(DisplayPages, ShowCopiesTheDrawingPageAndClearResetsIt) {
    Display display;
    display.setPixel(5, 6, 12);
    display.setCursor(4, 9);
    display.show();
    EXPECT_EQ(display.shownPage()[6 * 320 + 5], 12);
    EXPECT_EQ(pixelAt(display, 5, 6), 12) << "showing leaves the drawing page as it was";
    display.clear();
    EXPECT_EQ(pixelAt(display, 5, 6), 0);
    // Clearing works on the drawing page alone, so the picture on show stays until the next show.
    // It also sends the cursor home to row 1, column 1.
    EXPECT_EQ(display.shownPage()[6 * 320 + 5], 12);
    EXPECT_EQ(display.cursorRow(), 1);
    EXPECT_EQ(display.cursorColumn(), 1);
}

TEST(DisplayPages, DrawingAfterShowStartsFromTheShownPicture) {
    Display display;
    display.setPixel(1, 1, 3);
    display.show();
    // Drawn without a clear, so the second show must carry both pixels; exchanging the pages
    // instead of copying would lose the first.
    display.setPixel(2, 2, 4);
    display.show();
    EXPECT_EQ(display.shownPage()[1 * 320 + 1], 3);
    EXPECT_EQ(display.shownPage()[2 * 320 + 2], 4);
}

TEST(DisplayPages, TextDrawnRightAfterShowIsClearedWithThePage) {
    // The drawing page is made a copy of the shown one, lists of what was drawn included, before
    // the text is noted in them.
    Display display;
    // Lies in the cell of row 1, column 1, apart from the text in row 2, so the pixel and the text
    // must each be cleared on their own account.
    display.setPixel(3, 3, 5);
    display.show();
    display.setCursor(2, 2);
    display.print("AB");
    display.show();
    display.clear();
    display.show();
    display.clear();
    EXPECT_TRUE(pageIsBlank(display.drawingPage()));
}

TEST(DisplayPages, ClearLeavesNothingOfWhatWasDrawn) {
    // Clearing touches only what was drawn: images (at the edges too), text rows, single pixels,
    // and more of each than the display keeps lists of.
    struct Scene {
        const char* what;
        void (*draw)(Display&);
    };
    const Scene scenes[] = {
        {"images at the edges",
         [](Display& d) {
             d.place(block(15, 7, 9), 305, 193, {"test", ""});
             d.place(block(33, 43, 5), 0, 157, {"test", ""});
             d.place(block(5, 5, 3), 315, 0, {"test", ""});
             // Overlaps the corner of the first image, where 9 xor 7 leaves 14, so the page's very
             // last pixel is still set.
             d.place(block(1, 1, 7), 319, 199, {"test", ""});
         }},
        {"text that wraps",
         [](Display& d) {
             d.setCursor(24, 30);
             d.print(std::string(60, '\xDB'));
         }},
        {"pixels everywhere",
         [](Display& d) {
             // The positions repeat only after 1600 steps, so these are 1000 different pixels.
             for (int i = 0; i < 1000; ++i) {
                 d.setPixel(static_cast<float>(i * 37 % 320), static_cast<float>(i % 200), 15);
             }
         }},
        {"many images",
         [](Display& d) {
             for (int i = 0; i < 60; ++i) {
                 // Each image starts 3 rows below the last and is 3 rows high, so none overlap and
                 // cancel out. The last ends at column 314, row 179.
                 d.place(block(20, 3, 12), static_cast<float>(i * 5), static_cast<float>(i * 3),
                         {"test", ""});
             }
         }},
    };
    for (const Scene& scene : scenes) {
        Display display;
        for (int frame = 0; frame < 3; ++frame) {
            scene.draw(display);
            // Without something drawn, the blank page after the clear would prove nothing.
            EXPECT_FALSE(pageIsBlank(display.drawingPage())) << scene.what;
            display.show();
            display.clear();
            EXPECT_TRUE(pageIsBlank(display.drawingPage())) << scene.what << ", frame " << frame;
        }
    }
}

TEST(DisplayPlace, ImagesAtTheRightEdgeChangeNothingBeyondThem) {
    // Images are placed a word of pixels at a time; those words must not change the pixels
    // after the image, on its row or the next, nor run past the page's end.
    Display display;
    for (int y = 0; y < 200; ++y) {
        // Column 0 follows column 319 of the row above in memory, so a write running past the
        // right edge would change it.
        display.setPixel(0, static_cast<float>(y), 6);
        // Column 304 is directly left of the first image and directly right of the second, which
        // covers columns 301 to 303.
        display.setPixel(304, static_cast<float>(y), 6);
    }
    // Its last pixel is also the page's last, at offset 199 * 320 + 319 = 63999.
    display.place(block(15, 7, 9), 305, 193, {"test", ""});
    display.place(block(3, 2, 9), 301, 10, {"test", ""});
    for (int y = 0; y < 200; ++y) {
        ASSERT_EQ(pixelAt(display, 0, y), 6) << y;
        ASSERT_EQ(pixelAt(display, 304, y), 6) << y;
        ASSERT_EQ(pixelAt(display, 305, y), y >= 193 ? 9 : 0) << y;
        ASSERT_EQ(pixelAt(display, 302, y), y == 10 || y == 11 ? 9 : 0) << y;
    }
}

TEST(DisplayPrint, WrapsAStringThatDoesNotFitAndEndsTheLine) {
    struct Case {
        int row, column;
        int length;
        int firstRow, firstColumn;  // where the first character lands
        int endRow;                 // the cursor's row afterwards (column 1)
    };
    // A row holds 40 characters, so column 11 leaves room for 30. The 45 characters from column 1
    // fill row 1 and put 5 in row 2, leaving the cursor on row 3.
    const Case cases[] = {
        {6, 11, 35, 7, 1, 8},   // 30 columns of room: moves to the next row first
        {8, 11, 20, 8, 11, 9},  // fits: stays
        {6, 11, 30, 6, 11, 7},  // exactly fills the room
        {6, 11, 31, 7, 1, 8},
        {1, 1, 45, 1, 1, 3},  // longer than a row from column 1: runs on, no move first
        {3, 1, 40, 3, 1, 4},  // a full row ends with one line feed, not two
    };
    for (const Case& c : cases) {
        Display display;
        display.setCursor(c.row, c.column);
        display.print(std::string(static_cast<std::size_t>(c.length), '\xDB'));
        // Cells are 8 pixels wide and high and counted from 1: column 11 starts at x = 80, row 7
        // at y = 48. The full block lights its cell's first pixel.
        const int x = (c.firstColumn - 1) * 8;
        const int y = (c.firstRow - 1) * 8;
        EXPECT_EQ(pixelAt(display, x, y), 15) << c.row << "," << c.column << " len " << c.length;
        // A blank pixel just to the left shows that the text did not start earlier; column 1 has
        // no such pixel.
        if (c.firstColumn > 1) {
            EXPECT_EQ(pixelAt(display, x - 1, y), 0);
        }
        EXPECT_EQ(display.cursorRow(), c.endRow);
        EXPECT_EQ(display.cursorColumn(), 1);
    }
}

TEST(DisplayPrint, SkipsCellsLeftOfTheGrid) {
    // From column -1, the first two characters fall left of the grid; the rest follow from
    // column 1.
    Display display;
    // The five characters take columns -1 to 3. The two that are skipped still use up their
    // columns, so cells 0 to 2 are lit.
    display.setCursor(3, -1);
    display.print(std::string(5, '\xDB'));
    for (int cell = 0; cell < 5; ++cell) {
        EXPECT_EQ(pixelAt(display, 8 * cell, 16), cell < 3 ? 15 : 0) << "cell " << cell;
    }
    EXPECT_EQ(display.cursorRow(), 4);
}

TEST(DisplayPrint, DrawsGlyphsInTheTextColourOnColourZero) {
    Display display;
    // The space printed here must wipe this pixel: text replaces what is under its cell, where
    // images combine with it.
    display.setPixel(8, 0, 9);  // under the cell of column 2, row 1
    display.setTextColour(7);
    display.print("\xDB ");
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(pixelAt(display, x, y), x < 8 ? 7 : 0) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace zemrak
