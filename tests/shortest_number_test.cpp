#include "machine/shortest_number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

namespace zemrak {
namespace {

template <typename Float>
std::string standard(Float value) {
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

template <typename Float>
std::string ours(Float value) {
    char text[64];
    return {text, writeShortest(text, value)};
}

// The browser's library writes numbers with writeShortest, the others with to_chars; a trace
// must read the same on both.
TEST(ShortestNumber, WritesFloatsAsToCharsDoes) {
    for (const float value : {0.0f, -0.0f, 0.5f, 1.0f, 96.5f, 320.0f, 43200.55f, 86399.99f, 1.5e-7f,
                              1e-5f, 0.001f, 2e7f, 123456789.0f, 1e20f, -7.25f}) {
        EXPECT_EQ(ours(value), standard(value)) << standard(value);
    }
    // Clock readings, every few hundredths over the whole day.
    for (int hundredths = 0; hundredths < 8'640'000; hundredths += 997) {
        const auto value = static_cast<float>(hundredths / 100.0);
        ASSERT_EQ(ours(value), standard(value)) << standard(value);
    }
    // Bit patterns spread over every finite float.
    for (std::uint32_t bits = 0; bits < 0x7F800000U; bits += 0x10003U) {
        const auto value = std::bit_cast<float>(bits);
        ASSERT_EQ(ours(value), standard(value)) << standard(value);
        ASSERT_EQ(ours(-value), standard(-value)) << standard(-value);
    }
}

TEST(ShortestNumber, WritesDoublesAsToCharsDoes) {
    for (const double value : {0.5, 1.0, 1e22, 123456789012345678.0, 0.1, 2.0 / 3.0}) {
        EXPECT_EQ(ours(value), standard(value)) << standard(value);
    }
    for (std::uint64_t bits = 0; bits < 0x7FF0000000000000ULL; bits += 0x0000F00F0F00F0F1ULL) {
        const auto value = std::bit_cast<double>(bits);
        ASSERT_EQ(ours(value), standard(value)) << standard(value);
    }
}

}  // namespace
}  // namespace zemrak
