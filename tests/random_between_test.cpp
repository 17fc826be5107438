/*
 * Checks the game's random numbers against arithmetic written out here and against a reference
 * machine. A call puts its bounds in order, draws twice from a 24-bit generator whose reseeding
 * depends on the clock, and takes the floor of (hi - lo + 1) * r + lo for the last draw r. Because
 * a result depends on both generator state and time, the tests either move a virtual clock on
 * between calls or set state and time themselves. DrawRange, the step from a state to a number, is
 * also tested alone.
 */
#include "world/random_between.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

#include "machine/virtual_host.hpp"
#include "platform/platform.hpp"
#include "reference_game.hpp"

namespace zemrak {
namespace {

class RandomBetweenTest : public ::testing::Test {
protected:
    // Moves to the next clock tick so that successive draws see different readings.
    void nextTick() { platform.time.waitUntil(nextTickStart(platform.time.now())); }

    // Declared before the platform, which is built on it: members are constructed in this order.
    VirtualHost host{startTimeUnits(12LL * 360000)};
    Platform platform{host};
};

TEST_F(RandomBetweenTest, EqualBoundsGiveThatNumber) {
    for (int i = 0; i < 50; ++i) {
        // The width hi - lo + 1 is 1 here, so r + 5 with r below 1 always has the floor 5.
        EXPECT_EQ(RandomBetween(platform, 5, 5), 5);
        nextTick();
    }
}

TEST_F(RandomBetweenTest, ExchangesBoundsInTheCallersVariables) {
    float lo = 10;
    float hi = 0;
    // The bounds must be variables for this: the exchange is written back into them, so a caller
    // that passes its own fields finds them swapped afterwards.
    const float result = RandomBetween(platform, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    EXPECT_GE(result, 0);
    EXPECT_LE(result, 10);
}

TEST_F(RandomBetweenTest, FloorsTowardMinusInfinity) {
    std::set<float> seen;
    for (int i = 0; i < 400; ++i) {
        seen.insert(RandomBetween(platform, -3, 3));
        nextTick();
    }
    // Rounding toward zero would fail here: r = 0.05 gives 7 * 0.05 - 3 = -2.65, whose floor is -3
    // but which would be cut to -2, leaving -3 for r = 0 alone.
    EXPECT_EQ(seen, (std::set<float>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST_F(RandomBetweenTest, BoundsThatAreNotWholeRunUpToBelowHiPlusOne) {
    // The last draw of a call is r2, so the state afterwards is r2 * 2^24.
    int twos = 0;
    for (int i = 0; i < 300; ++i) {
        const float result = RandomBetween(platform, 0, 1.5f);
        const double r2 = platform.generator.state() / 16777216.0;
        // The width is 1.5 - 0 + 1 = 2.5, so floor(2.5 * r2) becomes 1 at r2 = 0.4 and 2 at 0.8.
        // The 2 lies above hi itself, and the count of twos makes sure that such a draw did occur.
        const float expected = r2 >= 0.8 ? 2.0f : r2 >= 0.4 ? 1.0f : 0.0f;
        EXPECT_EQ(result, expected) << "r2 = " << r2;
        twos += result == 2 ? 1 : 0;
        nextTick();
    }
    EXPECT_GT(twos, 0);
}

TEST_F(RandomBetweenTest, EachCallDrawsTwiceAndTheLowByteRunsOnItsOwn) {
    // The reseeds keep bits 0..7, so they follow b := 253 b + 195 (mod 256) per draw from 0.
    unsigned lowByte = 0;
    for (int call = 0; call < 300; ++call) {
        RandomBetween(platform, 0, 30);
        // One step for each of the two draws: from 0 the first gives 195 and the second 122. The
        // clock moves only after some of the calls, which shows that the time has no part in this
        // byte.
        lowByte = (253 * lowByte + 195) % 256;
        lowByte = (253 * lowByte + 195) % 256;
        ASSERT_EQ(platform.generator.state() & 0xFFU, lowByte) << "call " << call;
        if (call % 7 == 0) {
            nextTick();
        }
    }
}

TEST(DrawRange, IsTheFloorOfTheDrawScaledInDoublePrecision) {
    // Bounds whole in units of 1 to 1/256 take the integer path up to 2^20 units, the others the
    // floating-point one; bounds in the wrong order are exchanged first.
    struct Case {
        float lo, hi;
        bool exact;
    };
    // The limit holds for each bound, counted in the unit the pair needs: 1048576 is just 2^20
    // ones, but 524287.75 is 2097151 quarters and too many. 2^-8 is one unit of 1/256, while 2^-9
    // is not whole in any of them.
    const Case cases[] = {{0, 1, true},
                          {0, 30, true},
                          {-3, 3, true},
                          {5, 5, true},
                          {10, 0, true},
                          {0, 1.5f, true},
                          {-2.5f, 7, true},
                          {2.5f, 0.25f, true},
                          {-1.75f, -0.125f, true},
                          {0, 0x1p-8f, true},
                          {-1048576, 1048576, true},
                          {-4096, 4095.75f, true},
                          {0.1f, 2, false},
                          {0, 0x1p-9f, false},
                          {-8, 524287.75f, false},
                          {0, 2097152, false},
                          {-16777216, 16777216, false}};
    for (const auto& [lo, hi, exact] : cases) {
        EXPECT_EQ(DrawRange(lo, hi).exact(), exact) << lo << " " << hi;
        for (std::uint32_t state = 0; state < 16777216; state += 4093) {
            // Taking each state with its mirror image covers both ends, 0 and 16777215. At the
            // upper end r is nearest to 1, where a rounding error could push the result past the
            // top.
            for (const std::uint32_t s : {state, 16777215 - state}) {
                const double r = s / 16777216.0;
                const double low = std::min(lo, hi);
                const double high = std::max(lo, hi);
                const auto expected = static_cast<float>(std::floor((high - low + 1) * r + low));
                ASSERT_EQ(DrawRange(lo, hi).floorAt(s), expected) << lo << " " << hi << " " << s;
            }
        }
    }
}

TEST_F(RandomBetweenTest, CallsInOneTickDoNotRepeatEachOther) {
    std::set<float> seen;
    for (int i = 0; i < 10; ++i) {
        // The clock stands still here, so only the state carried over from call to call can make
        // the numbers differ.
        seen.insert(RandomBetween(platform, 0, 1000000));
    }
    EXPECT_EQ(seen.size(), 10U);
}

TEST(RandomBetween, IsTheDrawWorkedOutByHandForEveryStateClockAndBounds) {
    // Clock readings across the day, midnight and its last tick included, and bounds of every
    // kind the game uses: whole, equal, exchanged, negative and not whole.
    const TimeUnits times[] = {
        0, 31, 32 * 786520, 32 * 786520 + 17, 32 * 1573039, 32 * 1573040, 32 * 123457 + 5};
    const std::pair<float, float> bounds[] = {{0, 30},  {5, 195},   {5, 190},     {0, 1},
                                              {10, 0},  {-3, 3},    {5, 5},       {0, 1.5f},
                                              {1, 200}, {350, 500}, {2.5f, 0.25f}};
    for (const TimeUnits time : times) {
        VirtualHost host(time);
        Platform platform(host);
        // The step comes to 32968, which gives 509 states spread over the whole range and moves
        // the low byte by 200 each time, so that it varies too.
        for (std::uint32_t state = 0; state < 0x1000000; state += 0x1000000 / 509 + 7) {
            for (const auto& [lo, hi] : bounds) {
                // State and reference are set anew for each pair of bounds, so every draw stands
                // alone and a mismatch can be repeated from the values in its message.
                platform.generator.setState(state);
                testing::ReferenceMachine reference(state, time);
                // Each side gets its own copies, since either may exchange them; comparing them
                // afterwards checks the exchange as well as the number.
                float gameLo = lo;
                float gameHi = hi;
                float referenceLo = lo;
                float referenceHi = hi;
                const float result = RandomBetween(platform, gameLo, gameHi);
                ASSERT_EQ(result, reference.randomBetween(referenceLo, referenceHi))
                    << "state " << state << ", time " << time << ", " << lo << ".." << hi;
                ASSERT_EQ(platform.generator.state(), reference.generatorState());
                ASSERT_EQ(gameLo, referenceLo);
                ASSERT_EQ(gameHi, referenceHi);
            }
        }
    }
}

}  // namespace
}  // namespace zemrak
