#include "platform/generator.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zemrak
