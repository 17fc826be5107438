#include "platform/generator.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace zemrak {
namespace {

TEST(Generator, StartsAt327680) {
    EXPECT_EQ(Generator().state(), 327680U);
}

TEST(Generator, StepsFromStateZero) {
    Generator generator;
    generator.setState(0);
    EXPECT_EQ(generator.next(), 12820163.0f / 16777216.0f);
    EXPECT_EQ(generator.state(), 12820163U);
}

TEST(Generator, ReseedReplacesBitsEightToTwentyThreeAndKeepsTheLowByte) {
    struct Case {
        double value;
        std::uint32_t highBits;  // the two top 16-bit words of the double, exclusive-or'ed
    };
    // 1.0 is 3FF0 0000 0000 0000; 43200.0 is 40E5 1800 0000 0000; 0.5 is 3FE0 0000 ...;
    // -2.0 is C000 0000 ...
    const Case cases[] = {{1.0, 0x3FF0}, {43200.0, 0x40E5 ^ 0x1800}, {0.5, 0x3FE0}, {-2.0, 0xC000}};
    for (const Case& c : cases) {
        Generator generator;
        generator.setState(0xABCDEF);
        generator.reseed(c.value);
        EXPECT_EQ(generator.state(), (c.highBits << 8) | 0xEF) << c.value;
    }
}

TEST(Generator, SameReseedDrawsDifferentlyWhenTheLowByteDiffers) {
    Generator a;
    Generator b;
    a.setState(0x000001);
    b.setState(0x000002);
    a.reseed(43200.0);
    b.reseed(43200.0);
    EXPECT_NE(a.next(), b.next());
}

// The generator as one 24-bit word, straight from its two rules.
struct PlainGenerator {
    std::uint32_t state;

    void reseed(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const auto word = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
        state = (word << 8) | (state & 0xFF);
    }
    std::uint32_t next() {
        state = (state * 16598013 + 12820163) % 16777216;
        return state;
    }
};

TEST(Generator, MatchesTheOneWordGeneratorOverAWholePeriodOfTheLowByte) {
    // Every low byte a call can start from, through 256 draws in the pattern of a range draw:
    // reseed from a clock reading (by its seed word, as the draw does), draw, reseed from ten
    // times that draw, draw; step by step, and in the one call that makes both draws.
    const auto tenTimes = [](std::uint32_t state) { return state / 16777216.0 * 10; };
    const double clockReadings[] = {0.0, 43200.05078125, 86399.9453125};
    for (const double reading : clockReadings) {
        const std::uint32_t word = Generator::seedWordOf(reading);
        // One table for the reading, as the game keeps: low bytes of both parities use it.
        RangePairTable pairs;
        for (std::uint32_t low = 0; low < 256; ++low) {
            Generator stepwise;
            stepwise.setState(0xA5A500 | low);
            Generator twice = stepwise;
            PlainGenerator plain{0xA5A500 | low};
            for (int call = 0; call < 128; ++call) {
                stepwise.reseedWord(word);
                plain.reseed(reading);
                ASSERT_EQ(stepwise.state(), plain.state) << reading << " " << low << " " << call;
                ASSERT_EQ(stepwise.next(), static_cast<float>(plain.next()) / 16777216.0f);
                stepwise.reseed(tenTimes(plain.state));
                plain.reseed(tenTimes(plain.state));
                ASSERT_EQ(stepwise.next(), static_cast<float>(plain.next()) / 16777216.0f);
                ASSERT_EQ(stepwise.state(), plain.state) << reading << " " << low << " " << call;
                ASSERT_EQ(twice.drawRangePair(pairs.forWord(word, twice.lowByte())), plain.state);
                ASSERT_EQ(twice.state(), plain.state) << reading << " " << low << " " << call;
            }
        }
    }
}

TEST(Generator, ARunOfRangeDrawsLeavesTheStatesOfSingleDrawsOneAfterAnother) {
    // From every low byte, and across the end of the low byte's cycle.
    const std::uint32_t word = Generator::seedWordOf(43200.05078125);
    RangePairTable pairs;
    for (std::uint32_t low = 0; low < 256; ++low) {
        for (const std::uint32_t count : {1U, 2U, 37U, RangePairTable::longestRun}) {
            Generator single;
            single.setState(0x5A5A00 | low);
            Generator run = single;
            const std::uint32_t position = RangePairTable::positionOf(low);
            const std::uint32_t* states = pairs.forWord(word, low).statesAt(low & 1U, position);
            ASSERT_EQ(states, pairs.statesFrom(low));
            for (std::uint32_t draw = 0; draw < count; ++draw) {
                ASSERT_EQ(states[draw], single.drawRangePair(pairs)) << low << " " << draw;
            }
            ASSERT_EQ(RangePairTable::positionOf(single.lowByte()),
                      (position + count) % RangePairTable::cycleLength)
                << low << " " << count;
            // The last state alone sets the generator as the draws one by one leave it.
            run.setState(states[count - 1]);
            ASSERT_EQ(run.state(), single.state()) << low << " " << count;
            ASSERT_EQ(run.lowByte(), single.lowByte()) << low << " " << count;
        }
    }
}

}  // namespace
}  // namespace zemrak
