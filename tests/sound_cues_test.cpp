#include "effects/sound_cues.hpp"

#include <gtest/gtest.h>

#include <set>

#include "scenario.hpp"

namespace zemrak {
namespace {

using testing::Scenario;

TEST(MilestoneCues, SoundOnceAFlightAtThirtyFortyFiveAndEighty) {
    Scenario scenario("1 enter");
    scenario.frame();
    GameState& s = scenario.state();
    // Nothing to take or to hit on the way: the orbs fly along the top, the ship low.
    s.shipY = 150;
    s.shieldOrb.y = 5;
    for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
        s.energyOrbs[i].y = 20 + 15 * static_cast<float>(i);
    }
    // Drops the tones of the first frame, which would otherwise count for the first frame checked.
    scenario.host().takeTones();
    while (s.flightTicks <= 82) {
        // Read before the frame runs, since the frame itself moves flightTicks on and the cue
        // belongs to the value it began with.
        const float ticks = s.flightTicks;
        scenario.frame();
        const std::vector<ToneStart> tones = scenario.host().takeTones();
        std::vector<int> frequencies;
        for (const ToneStart& tone : tones) {
            EXPECT_EQ(tone.durationTicks, 0.5) << "flightTicks " << ticks;
            frequencies.push_back(tone.frequencyHz);
        }
        if (ticks == 30) {
            EXPECT_EQ(frequencies, std::vector<int>{500});
        } else if (ticks == 45) {
            EXPECT_EQ(frequencies, (std::vector<int>{450, 350}));
        } else if (ticks == 80) {
            ASSERT_EQ(frequencies.size(), 6U);
            for (const int hz : frequencies) {
                EXPECT_GE(hz, 50);
                EXPECT_LE(hz, 100);
            }
            // The frequencies are drawn at random, so only their range and variety can be checked;
            // the set drops repeats, and a size of 1 would mean a single draw reused.
            EXPECT_GT(std::set<int>(frequencies.begin(), frequencies.end()).size(), 1U)
                << "six draws, not one frequency six times";
        } else {
            EXPECT_TRUE(frequencies.empty()) << "flightTicks " << ticks;
        }
    }
}

}  // namespace
}  // namespace zemrak
