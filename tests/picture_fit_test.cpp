/*
 * Checks the sizing rules for showing a picture of 320 x 200 pixels, with expected values worked
 * out by hand. With square pixels the shape is 320 x 200 per unit of scale; without them it is 320
 * x 240. The scale tests turn a desktop into a whole factor, and windowSize turns such a factor
 * into pixels.
 */
#include "hosts/shared/picture_fit.hpp"

#include <gtest/gtest.h>

namespace zemrak {
namespace {

TEST(PictureFit, LargestRectangleOfThePictureShapeCentredOnBlack) {
    struct Case {
        PixelSize output;
        bool squarePixels;
        PixelRect shown;
    };
    // Odd margins round down: 1000 x 625 leaves 375 spare rows, so the top is 187. At 640 x 400
    // without square pixels, 533.3 columns become 533 and the left margin 53.
    const Case cases[] = {
        {{960, 720}, false, {0, 0, 960, 720}},     {{1920, 1080}, false, {240, 0, 1440, 1080}},
        {{1920, 1080}, true, {96, 0, 1728, 1080}}, {{1000, 1000}, false, {0, 125, 1000, 750}},
        {{1000, 1000}, true, {0, 187, 1000, 625}}, {{640, 400}, true, {0, 0, 640, 400}},
        {{640, 400}, false, {53, 0, 533, 400}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitPicture(c.output, c.squarePixels), c.shown)
            << c.output.width << "x" << c.output.height << " square " << c.squarePixels;
    }
}

TEST(PictureFit, WindowIsAWholeMultipleOfThePictureShape) {
    EXPECT_EQ(windowSize(3, false), (PixelSize{960, 720}));
    EXPECT_EQ(windowSize(3, true), (PixelSize{960, 600}));
}

TEST(PictureFit, DefaultScaleLeavesRoomOnTheDesktop) {
    struct Case {
        PixelSize desktop;
        bool squarePixels;
        int scale;
    };
    // The room allowed is 85% of the desktop each way. For 3840 x 2130 that is 1810 rows: 7 x 240
    // = 1680 fits, 8 x 240 = 1920 does not.
    const Case cases[] = {
        {{1280, 1024}, false, 3},                          // 960 x 720 fits in 1088 x 870
        {{1920, 1050}, false, 3},                          // 1200 high would not fit in 892
        {{1920, 1050}, true, 4},                           // 1280 x 800
        {{3840, 2130}, false, 7}, {{300, 200}, false, 1},  // never smaller than one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(comfortableScale(c.desktop, c.squarePixels), c.scale)
            << c.desktop.width << "x" << c.desktop.height;
    }
}

TEST(PictureFit, AScaleTooLargeForTheDesktopBecomesTheLargestThatFits) {
    struct Case {
        int asked;
        PixelSize desktop;
        bool squarePixels;
        int scale;
    };
    const Case cases[] = {
        {16, {1280, 1024}, false, 4},  // 1280 x 960: the width is what limits
        {16, {1280, 1024}, true, 4},   // 1280 x 800
        {5, {1920, 1050}, false, 4},   // 1280 x 960; 5 would be 1200 high
        {5, {1920, 1050}, true, 5},    // 1600 x 1000 fits exactly as asked
        {3, {1280, 1024}, false, 3},   // fits: kept, even past the comfortable size
        {2, {300, 200}, false, 1},     // never smaller than one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaleWithin(c.asked, c.desktop, c.squarePixels), c.scale)
            << c.asked << " on " << c.desktop.width << "x" << c.desktop.height;
    }
}

// Each axis rounds up on its own: 1440 / 320 = 4.5 gives 5, 1080 / 200 = 5.4 gives 6. A nonzero
// last argument caps both sides, so 1000 leaves 3 x 320 and 5 x 200.
TEST(PictureFit, EnlargesByTheWholeFactorThatCoversTheShownRectangle) {
    EXPECT_EQ(wholeEnlargement({0, 0, 960, 720}, 0), (PixelSize{960, 800}));
    EXPECT_EQ(wholeEnlargement({240, 0, 1440, 1080}, 0), (PixelSize{1600, 1200}));
    EXPECT_EQ(wholeEnlargement({0, 0, 640, 400}, 0), (PixelSize{640, 400}));
    EXPECT_EQ(wholeEnlargement({0, 0, 100, 60}, 0), (PixelSize{320, 200}));
    EXPECT_EQ(wholeEnlargement({240, 0, 1440, 1080}, 1000), (PixelSize{960, 1000}));
}

}  // namespace
}  // namespace zemrak
