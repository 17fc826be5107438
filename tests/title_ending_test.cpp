/*
 * Plays the title and the ending frame by frame through a Scenario and checks the shown page, the
 * game state and the tones started. The Scenario takes a script of frame numbers and keys, and
 * each frame call advances the game by one frame. Tests of the ending first use finishNextFrame to
 * set up a flight that finishes in the following frame, which is ending frame 0. The last tests
 * cover Enter in the first frame and Esc in different phases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rules/ship_control.hpp"
#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::Scenario;

struct Pixel {
    int x, y, colour;
};

// Walks the 320 by 200 page row by row, one entry per pixel, and leaves out colour 0, the
// background. Pixel (15, 109) is entry 109 * 320 + 15 = 34895.
std::vector<Pixel> colouredPixels(const Page& page) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int colour = page[static_cast<std::size_t>(y * 320 + x)];
            if (colour != 0) {
                pixels.push_back({x, y, colour});
            }
        }
    }
    return pixels;
}

// None of these colours is 14 or 15, the ones fireworks and text lines use, so a single such pixel
// tells that the ship is drawn in the ending.
bool isShipColour(int colour) {
    return colour == 6 || colour == 9 || colour == 1 || colour == 12;
}

TEST(Title, BannerLandsOnRowsSevenToTenStarsAboveShipBelow) {
    Scenario scenario;
    for (int frame = 0; frame < 5; ++frame) {
        scenario.frame();
        const GameState& s = scenario.state();
        int bannerRows[4] = {0, 0, 0, 0};
        int stars = 0;
        for (const Pixel& p : colouredPixels(scenario.game().platform.display.shownPage())) {
            if (p.colour == 7 && p.y >= 48 && p.y < 80) {
                EXPECT_LT(p.x, 38 * 8) << "the banner ends at column 38";
                // Text rows are 8 pixels high: y 48 to 55 counts in entry 0, and y 63 gives 15 / 8
                // = 1. Stars may share y 48 to 50 with the banner, so the colour tells them apart.
                ++bannerRows[(p.y - 48) / 8];
            } else if (p.colour == 5 || p.colour == 13) {
                EXPECT_GE(p.x, 15);
                EXPECT_LE(p.x, 305);
                EXPECT_GE(p.y, 40);
                EXPECT_LE(p.y, 50);
                ++stars;
            } else {
                EXPECT_GE(p.y, 109) << "only the ship below the banner, at " << p.x << "," << p.y;
            }
        }
        for (const int row : bannerRows) {
            // A minimum for each row notices a banner with a row missing, which a total could
            // hide.
            EXPECT_GT(row, 20);
        }
        EXPECT_LE(stars, 24);
        EXPECT_GT(stars, 12);
        EXPECT_GE(s.shipX, 144);
        EXPECT_LE(s.shipX, 146);
        EXPECT_GE(s.shipY, 109);
        EXPECT_LE(s.shipY, 111);
        EXPECT_EQ(scenario.tones().size(), frame == 0 ? 6U : 0U) << "the chime, once";
    }
}

// Finishes a flight in the next frame, with the ship at the given height.
void finishNextFrame(Scenario& scenario, float shipY) {
    // The fields are set after startFlight so that its own set-up cannot replace them.
    scenario.startFlight();
    GameState& s = scenario.state();
    s.shipX = 295;
    s.shipY = shipY;
    s.energy = 30;
    s.flightTicks = 10;
}

TEST(Ending, RunsEightyTwoFramesThenTheTitleWithItsChime) {
    Scenario scenario;
    finishNextFrame(scenario, 103);
    // A reference to the live state, so the checks below see each new frame without fetching it
    // again.
    const GameState& s = scenario.state();
    int cueTones = 0;
    for (int ending = 0; ending <= 81; ++ending) {
        scenario.frame();
        ASSERT_EQ(s.onTitle, 1);
        // Frame 80 brings the count to 81; frame 81 leaves it there, clears endingActive and
        // enables input again.
        EXPECT_EQ(s.endingTicks, ending == 81 ? 81 : ending + 1);
        EXPECT_EQ(s.endingActive, ending == 81 ? 0 : 1) << "ending frame " << ending;
        EXPECT_EQ(s.inputEnabled, ending == 81 ? 1 : 0);
        // The ship moves 25, 35, 45 and so on, reaching 145 in frame 12, the same frame in which
        // its height settles.
        EXPECT_EQ(s.shipX, std::min(25 + 10 * ending, 145)) << "ending frame " << ending;
        // From 103 the glide swings about 110 and the thirteenth step leaves it at 113.
        EXPECT_EQ(s.shipY, ending < 12 ? (ending % 2 == 0 ? 113 : 103) : 113);

        const std::vector<Pixel> pixels =
            colouredPixels(scenario.game().platform.display.shownPage());
        bool ship = false;
        bool lines = false;
        for (const Pixel& p : pixels) {
            ship = ship || isShipColour(p.colour);
            // Colour 15 alone would also match fireworks. Those stay within 10 pixels of the
            // ship's centre, near y 116 here, far below these two text rows at y 56 to 63 and 72
            // to 79.
            lines = lines || (p.colour == 15 && (p.y / 8 == 7 || p.y / 8 == 9));
        }
        // The ship shows in frames 0 to 29 and the lines from 46 on; frames 30 to 45 have neither.
        EXPECT_EQ(ship, ending < 30) << "ending frame " << ending;
        EXPECT_EQ(lines, ending > 45) << "ending frame " << ending;

        // Taken in every frame, so that the count belongs to this frame alone.
        const std::vector<ToneStart> tones = scenario.host().takeTones();
        if (ending > 45 && ending < 55) {
            ASSERT_EQ(tones.size(), 3U) << "ending frame " << ending;
            EXPECT_GE(tones[0].frequencyHz, 350);
            EXPECT_GE(tones[1].frequencyHz, 400);
            EXPECT_GE(tones[2].frequencyHz, 350);
            for (const ToneStart& tone : tones) {
                EXPECT_LE(tone.frequencyHz, 500);
            }
            cueTones += static_cast<int>(tones.size());
        } else {
            EXPECT_TRUE(tones.empty()) << "ending frame " << ending;
        }
    }
    // Three tones in each of the nine frames 46 to 54.
    EXPECT_EQ(cueTones, 27);
    scenario.frame();
    EXPECT_EQ(s.endingActive, 0);
    EXPECT_EQ(s.endingTicks, 81) << "kept until the next reset";
    EXPECT_EQ(s.titleChimePending, 0);
    EXPECT_EQ(scenario.tones().size(), 6U) << "the title chime";
}

TEST(Ending, FireworksNeverLandRightOfAndBelowTheCentre) {
    Scenario scenario;
    finishNextFrame(scenario, 110);
    const GameState& s = scenario.state();
    // Plays ending frames 0 to 30, so the loop's first frame is number 31.
    scenario.frames(31);
    for (int frame = 31; frame <= 45; ++frame) {  // no ship and no lines: only fireworks
        scenario.frame();
        // Halves round to the even number in the default rounding mode: a ship at 145 gives 152.5,
        // so centre 152 and columns 142 to 162.
        const int centreX = static_cast<int>(std::nearbyint(s.shipX + 7.5f));
        const int centreY = static_cast<int>(std::nearbyint(s.shipY + 3.5f));
        const std::vector<Pixel> pixels =
            colouredPixels(scenario.game().platform.display.shownPage());
        EXPECT_LE(pixels.size(), 18U);
        EXPECT_GT(pixels.size(), 6U);
        for (const Pixel& p : pixels) {
            EXPECT_TRUE(p.colour == 14 || p.colour == 15);
            // Pixels level with the centre or straight below it are allowed; only the lower right
            // quarter must stay empty.
            EXPECT_FALSE(p.x > centreX && p.y > centreY) << p.x << "," << p.y;
            EXPECT_LE(std::abs(p.x - centreX), 10);
            EXPECT_LE(std::abs(p.y - centreY), 10);
        }
    }
}

TEST(Ending, StartKeysAreReadAndIgnored) {
    // The finish falls in frame 2, so these keys meet ending frames 1, 38 and 80, all before input
    // is enabled again in ending frame 81.
    Scenario scenario("3 enter\n40 space\n82 enter");
    scenario.frame();
    finishNextFrame(scenario, 110);
    scenario.frames(82);  // frames 2..83: the finish and the whole ending
    ASSERT_EQ(scenario.state().endingActive, 0);
    // A key kept for later instead of being read during the ending would start a flight in these
    // frames.
    scenario.frames(5);
    EXPECT_EQ(scenario.state().onTitle, 1) << "no flight was started";
}

TEST(StartKey, EnterInTheFirstFrameLeavesTheChimeForTheNextTitle) {
    Scenario scenario("1 enter");
    scenario.frame();
    EXPECT_EQ(scenario.state().titleChimePending, 1);
    scenario.state().shipX = 304;  // let the flight end at the edge at once
    scenario.state().shipY = 5;
    // Discards the tones so far, so that the six counted below are the title chime alone.
    scenario.tones();
    scenario.frame();
    EXPECT_EQ(scenario.state().onTitle, 1);
    EXPECT_EQ(scenario.tones().size(), 6U);
    EXPECT_EQ(scenario.state().titleChimePending, 0);
}

TEST(FrameLoop, EscInAnyPhaseEndsTheFrameFirst) {
    struct Case {
        const char* phase;
        float onTitle, endingActive, crashed, inputEnabled;
    };
    // The ending runs with input disabled, and Esc must work there too.
    const Case cases[] = {{"flight", 0, 0, 0, 1}, {"wreck", 0, 0, 1, 1}, {"ending", 1, 1, 0, 0}};
    for (const Case& c : cases) {
        Scenario scenario("1 esc");
        GameState& s = scenario.state();
        s.onTitle = c.onTitle;
        s.endingActive = c.endingActive;
        s.crashed = c.crashed;
        s.inputEnabled = c.inputEnabled;
        s.shipX = 40;
        s.shipY = 20;
        EXPECT_TRUE(scenario.frame()) << c.phase;
        // The phase still takes its step in the frame of the Esc: flight and wreck count one
        // flight tick, the ending one ending tick.
        EXPECT_EQ(s.flightTicks, c.onTitle == 0 ? 1 : 0) << c.phase;
        EXPECT_EQ(s.endingTicks, c.endingActive == 1 ? 1 : 0) << c.phase;
        // Drops the frame's own tones so that only those of closing are counted.
        scenario.tones();
        scenario.closeGame();
        EXPECT_EQ(scenario.tones().size(), 6U) << c.phase;
    }
}

}  // namespace
}  // namespace zemrak
