#include "scenes/flight_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "reference_game.hpp"
#include "rules/ship_control.hpp"
#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::Scenario;

int litPixels(const Page& page, int left, int right) {
    int lit = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = left; x <= right; ++x) {
            lit += page[static_cast<std::size_t>(y * 320 + x)] != 0 ? 1 : 0;
        }
    }
    return lit;
}

TEST(FinishCurtain, LosesAGroupOfTenAtEachSeventhOfTheEnergy) {
    struct Case {
        float energy;
        int groups;
    };
    const Case cases[] = {{0, 4},  {6, 4},  {7, 3},  {13, 3}, {14, 2},
                          {20, 2}, {21, 1}, {27, 1}, {28, 0}, {30, 0}};
    for (const Case& c : cases) {
        Scenario scenario;
        scenario.startFlight();  // flightTicks 0: no orb or hazard is drawn yet
        scenario.state().energy = c.energy;
        steadyShip(scenario.game());
        drawFlightScene(scenario.game());
        scenario.game().platform.display.show();
        const int lit = litPixels(scenario.game().platform.display.shownPage(), 315, 319);
        // Pixels may land on each other or below the screen, but never elsewhere.
        EXPECT_LE(lit, 10 * c.groups) << c.energy;
        EXPECT_GE(lit, 10 * c.groups - 4) << c.energy;
        EXPECT_EQ(litPixels(scenario.game().platform.display.shownPage(), 0, 314), 47)
            << "elsewhere only the ship's 47 coloured pixels";
    }
}

TEST(FlightScene, ACrashShowsTheWreckWithItsDebrisInTheSameFrame) {
    Scenario scenario("1 enter");
    scenario.frame();
    GameState& s = scenario.state();
    s.shipX = 100;
    s.shipY = 100;
    s.hazards[0] = {110, 95, 22, 24, 0, 176, 1, 0};  // overlapping the ship
    scenario.tones();
    scenario.frame();
    EXPECT_EQ(s.crashed, 1);
    EXPECT_EQ(scenario.tones(), (std::vector<int>{100}));
    // The wreck's yellow and white debris trails left of it, up to 10 pixels.
    const Page& shown = scenario.game().platform.display.shownPage();
    const int left = static_cast<int>(std::nearbyint(s.shipX));
    int debris = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = std::max(0, left - 10); x < left; ++x) {
            const int colour = shown[static_cast<std::size_t>(y * 320 + x)];
            debris += colour == 14 || colour == 15 ? 1 : 0;
        }
    }
    EXPECT_GT(debris, 0);
}

TEST(FlightScene, AShieldedWreckShowsNeitherTheShieldedShipNorTheShieldOrb) {
    Scenario scenario("1 enter");
    scenario.frame();
    GameState& s = scenario.state();
    s.crashed = 1;
    s.shieldActive = 1;
    s.flightTicks = 40;
    s.shieldOrb = {200, 20, 5, 5, 190};
    scenario.frame();
    const Page& shown = scenario.game().platform.display.shownPage();
    EXPECT_EQ(litPixels(shown, 195, 210), 0) << "no shield orb";
    const auto left = static_cast<std::size_t>(std::nearbyint(s.shipX));
    const auto top = static_cast<std::size_t>(std::nearbyint(s.shipY));
    for (std::size_t y = 0; y < 7; ++y) {
        for (std::size_t x = 1; x < 15; ++x) {  // debris may round onto the first column
            ASSERT_EQ(shown[(top + y) * 320 + left + x],
                      testing::colourOfArt(testing::wreckArt[y][x]))
                << x << "," << y;
        }
    }
}

TEST(FlightScenario, AFlightThatOnlyDriftsWrecksAtTheEdgeAndReturnsToTheTitle) {
    Scenario scenario("1 enter");
    GameState& s = scenario.state();
    int frame = 0;
    int zoneFrame = 0;
    int restartFrame = 0;
    while (frame < 400 && restartFrame == 0) {
        // Hazards that have taken a shield cannot wreck the ship: left to themselves they
        // would hit it long before the edge.
        for (Hazard& hazard : s.hazards) {
            hazard.grazed = 1;
        }
        scenario.frame();
        ++frame;
        if (zoneFrame == 0 && s.atRightEdge == 1) {
            zoneFrame = frame;
            EXPECT_EQ(s.crashed, 1);
        }
        if (frame > 1 && s.onTitle == 1) {
            restartFrame = frame;
        }
    }
    ASSERT_NE(zoneFrame, 0);
    ASSERT_NE(restartFrame, 0);
    // 275 frames of drift, a few more or less for the jitter, then the creep to 304.
    EXPECT_NEAR(zoneFrame, 275, 25);
    EXPECT_GT(restartFrame, zoneFrame + 5);
    EXPECT_LT(restartFrame, zoneFrame + 40);
    EXPECT_EQ(s.crashed, 0);
    EXPECT_EQ(s.flightTicks, 0);
    EXPECT_EQ(s.titleChimePending, 0) << "the chime sounded on the title of the restart";
}

}  // namespace
}  // namespace zemrak
