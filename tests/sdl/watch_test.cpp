#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/sdl/window_overlay.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "hosts/shared/watch_clock.hpp"

namespace zemrak {
namespace {

constexpr std::int64_t second = 1'000'000'000;
constexpr TimeUnits start = 30'000'000;

TEST(WatchClock, RunsAtItsSpeedAndStandsStillWhilePaused) {
    const std::int64_t real = 40'000 * second;
    WatchClock clock(start, real);
    EXPECT_EQ(clock.at(real + second), start + 582);  // 1193180 * 32 / 65536 units a second
    clock.changeSpeed(1, real + second);
    EXPECT_EQ(clock.speed().name, "2x");
    // One second at double speed is 1165.2 units, of which the whole 1165 are counted.
    EXPECT_EQ(clock.at(real + 2 * second), start + 582 + 1165);
    // Steps beyond either end stop at the fastest or slowest speed.
    clock.changeSpeed(5, real + 2 * second);
    EXPECT_EQ(clock.speed().name, "4x");
    clock.changeSpeed(-9, real + 2 * second);
    EXPECT_EQ(clock.speed().name, "1/2x");
    // Two seconds at half speed give 582 again. The sum has whole parts only: a change of speed
    // drops the fraction reached so far, otherwise this would be 2330 and not 2329.
    EXPECT_EQ(clock.at(real + 4 * second), start + 582 + 1165 + 582);
    EXPECT_EQ(clock.realLength(16), 32);

    clock.togglePause(real + 4 * second);
    EXPECT_EQ(clock.at(real + 100 * second), start + 2329);
    // While paused, the next unit is not reached at any real time.
    EXPECT_EQ(clock.realTimeOf(start + 2330), WatchClock::never);
    clock.togglePause(real + 100 * second);
    // The 96 seconds of the pause add nothing; counting goes on from 2329.
    EXPECT_EQ(clock.at(real + 102 * second), start + 2329 + 582);
}

TEST(WatchClock, GivesTheFirstRealMomentOfARecordingsTime) {
    const std::int64_t real = 40'000 * second;
    for (int steps = -1; steps <= 2; ++steps) {
        WatchClock clock(start, real);
        clock.changeSpeed(steps, real);
        for (const TimeUnits later : {TimeUnits{1}, TimeUnits{33}, TimeUnits{5826}}) {
            const std::int64_t moment = clock.realTimeOf(start + later);
            EXPECT_EQ(clock.at(moment), start + later) << clock.speed().name << " " << later;
            // One nanosecond earlier the clock must still show the unit before. At normal speed a
            // unit lasts about 1.7 ms, so a moment rounded down would come too early.
            EXPECT_EQ(clock.at(moment - 1), start + later - 1) << clock.speed().name;
        }
    }
}

TEST(WatchOverlay, ShowsTheTimePlayedOfTheTotal) {
    EXPECT_EQ(playingTime(0), "0:00");
    // Whole seconds played, counted down.
    EXPECT_EQ(playingTime(unitsAfterNanoseconds(59 * second + second / 2)), "0:59");
    // The extra half second keeps the value away from a whole second, where rounding to units
    // could show 1:04.
    EXPECT_EQ(playingTime(unitsAfterNanoseconds(65 * second + second / 2)), "1:05");
    EXPECT_EQ(playingTime(unitsAfterNanoseconds(3'725 * second + second / 2)), "1:02:05");
}

TEST(WindowLayout, PutsTheStripRightUnderThePictureAndBothInTheMiddle) {
    // Three times the picture: its text at twice the font's size, a strip of 2 x 14 rows.
    EXPECT_EQ(windowWithStrip(3, false), (PixelSize{960, 748}));
    const WindowLayout exact = layoutWindow({960, 748}, false);
    EXPECT_EQ(exact.picture, (PixelRect{0, 0, 960, 720}));
    EXPECT_EQ(exact.strip, (PixelRect{0, 720, 960, 28}));
    // A tall window: 686 rows above a strip of 14, the picture 375 high in their middle, and
    // as much black under the strip as above the picture, give or take the odd row.
    const WindowLayout tall = layoutWindow({500, 700}, false);
    EXPECT_EQ(tall.picture, (PixelRect{0, 155, 500, 375}));
    EXPECT_EQ(tall.strip, (PixelRect{0, 530, 500, 14}));
}

TEST(WatchOverlay, DrawsTheProgressInTheStripAndThePanelOverThePictureAtTheEnd) {
    const WindowLayout layout = layoutWindow({1280, 748}, false);
    WatchStatus status;
    status.played = 250;
    status.total = 1000;
    const std::vector<FilledRect> line = watchOverlay(layout, status);
    EXPECT_EQ(boundsOf(line), layout.strip);
    // Behind the text: the strip, the bar, and the bar's part played, a quarter of it.
    EXPECT_EQ(line[2].rect, (PixelRect{160, 720, 240, 4}));

    status.message = {"End of the recording"};
    const PixelRect withPanel = boundsOf(watchOverlay(layout, status));
    EXPECT_LT(withPanel.y, 360);
    EXPECT_GT(withPanel.y, 0);
}

TEST(WatchOverlay, SeeksToWhereTheStripIsClicked) {
    const WindowLayout layout = layoutWindow({1280, 748}, false);
    // The strip spans columns 160 to 1119 of rows 720 to 747.
    EXPECT_EQ(clickedTime(layout, 160, 720, 960), 0);
    EXPECT_EQ(clickedTime(layout, 640, 747, 960), 480);
    EXPECT_EQ(clickedTime(layout, 1119, 730, 960), 959);
    EXPECT_EQ(clickedTime(layout, 640, 719, 960), std::nullopt);
    EXPECT_EQ(clickedTime(layout, 159, 730, 960), std::nullopt);
    EXPECT_EQ(clickedTime(layout, 1120, 730, 960), std::nullopt);
    EXPECT_EQ(clickedTime(layout, 640, 748, 960), std::nullopt);
}

}  // namespace
}  // namespace zemrak
