#include "platform/fatal_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zemrak {
namespace {

// The columns, in pixels, that hold something in the band of rows [top, top + height).
struct Extent {
    bool any = false;
    int right = -1;  // the rightmost column drawn
};

Extent extentOf(const Page& page, int top, int height) {
    Extent extent;
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < screenWidthPx; ++x) {
            if (page[y * screenWidthPx + x] != 0) {
                extent = {true, std::max(extent.right, x)};
            }
        }
    }
    return extent;
}

TEST(FatalReport, ShowsTheFailureAndTheFarewellOnAClearedScreen) {
    // Both pages hold a picture, and the cursor is elsewhere.
    Display display;
    for (const float y : {150.0f, 160.0f}) {
        display.setPixel(300, y, 4);
        display.show();
    }
    display.setCursor(12, 5);

    // "Illegal function call in x", 26 characters, then the 31 of the farewell, each glyph 8
    // pixels wide, from the top left.
    const FatalError error("x");
    ASSERT_EQ(std::string(error.what()).size(), 26U);
    drawFatalReport(display, error);

    const Page& shown = display.shownPage();
    const Extent first = extentOf(shown, 0, 8);
    const Extent second = extentOf(shown, 8, 8);
    EXPECT_TRUE(first.any);
    EXPECT_LT(first.right, 26 * 8);
    EXPECT_GE(second.right, 26 * 8);
    EXPECT_LT(second.right, 31 * 8);
    EXPECT_FALSE(extentOf(shown, 16, screenHeightPx - 16).any);
}

}  // namespace
}  // namespace zemrak
