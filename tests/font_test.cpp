/*
 * Checks the shapes that glyph() returns for character codes, one byte per pixel row with a set
 * bit for a lit pixel. The tests count bits, compare whole shapes or look at the bottom row, so a
 * letter can be redrawn as long as it stays visible, distinct and on its line.
 */
#include "platform/font.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string_view>

namespace zemrak {
namespace {

int litPixels(const Glyph& shape) {
    int count = 0;
    for (std::uint8_t row : shape) {
        count += std::popcount(row);
    }
    return count;
}

TEST(Font, FullBlockLightsEveryPixel) {
    for (std::uint8_t row : glyph(219)) {
        EXPECT_EQ(row, 0xFF);
    }
}

TEST(Font, LightShadeIsASparseDotPattern) {
    const int lit = litPixels(glyph(176));
    EXPECT_GE(lit, 4);
    EXPECT_LE(lit, 16);
}

TEST(Font, SpaceAndCodesWithoutAShapeAreBlank) {
    for (int code : {0, 1, 31, 32, 127, 128, 175, 177, 200, 218, 220, 255}) {
        EXPECT_EQ(glyph(static_cast<unsigned char>(code)), Glyph{}) << "code " << code;
    }
}

TEST(Font, EveryPrintableCharacterButSpaceShowsSomething) {
    for (int code = 33; code <= 126; ++code) {
        EXPECT_GT(litPixels(glyph(static_cast<unsigned char>(code))), 0) << "code " << code;
    }
}

TEST(Font, NoTwoLettersOrDigitsLookAlike) {
    constexpr std::string_view alphanumerics =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::set<Glyph> shapes;
    for (char character : alphanumerics) {
        // insert() reports false for a shape already in the set, so the failure names the later of
        // two equal characters.
        EXPECT_TRUE(shapes.insert(glyph(static_cast<unsigned char>(character))).second)
            << character;
    }
}

TEST(Font, OnlyDescendersReachTheBottomRow) {
    constexpr std::string_view descenders = "gjpqy";
    for (char character : std::string_view("ABCXYZacegjkpqxyz059")) {
        const bool descends = descenders.find(character) != std::string_view::npos;
        // Index 7 is the bottom row; capitals, digits and letters such as a must leave it empty.
        EXPECT_EQ(glyph(static_cast<unsigned char>(character))[7] != 0, descends) << character;
    }
}

}  // namespace
}  // namespace zemrak
