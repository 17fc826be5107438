#include "scenes/sprite_data.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace zemrak {
namespace {

using Row = std::vector<std::string_view>;

// The parts are views into `text`, which must outlive them. Empty parts are kept: "1,,2" gives
// three, and a separator at the very end gives an empty last part.
std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // For the last part `end` is npos; the count is then still larger than what remains, and
        // substr stops at the end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::vector<Row> tableRows() {
    std::vector<Row> rows;
    // A newline after the last row would add an empty row here and make the count 228 instead of
    // 227.
    for (std::string_view line : splitOn(spriteData, '\n')) {
        rows.push_back(splitOn(line, ','));
    }
    return rows;
}

// The eleven pictures' sizes, width by height, in the order they are stored.
constexpr std::pair<std::size_t, std::size_t> pictureSizesPx[] = {
    {15, 7},  {15, 7},  {15, 7},  {5, 5},   {22, 24}, {33, 43},
    {24, 34}, {15, 25}, {15, 25}, {20, 25}, {20, 25}};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1 for anything that is not exactly two decimal digits.
int colourOf(std::string_view number) {
    if (number.size() != 2 || !isDigit(number[0]) || !isDigit(number[1])) {
        return -1;
    }
    return (number[0] - '0') * 10 + (number[1] - '0');
}

TEST(SpriteData, EveryRowHoldsOneRowOfItsPictureInOrder) {
    const std::vector<Row> rows = tableRows();
    ASSERT_EQ(rows.size(), 227u);
    // Runs on across the pictures, so that at the end it must equal the number of rows in the
    // table.
    std::size_t row = 0;
    std::size_t numbers = 0;
    for (std::size_t picture = 0; picture < std::size(pictureSizesPx); ++picture) {
        const auto [width, height] = pictureSizesPx[picture];
        for (std::size_t y = 0; y < height; ++y, ++row) {
            // Stops the test before an index past the last row is used.
            ASSERT_LT(row, rows.size());
            EXPECT_EQ(rows[row].size(), width) << "picture " << picture + 1 << " row " << y;
            numbers += rows[row].size();
        }
    }
    EXPECT_EQ(row, rows.size());
    EXPECT_EQ(numbers, 4853u);
}

TEST(SpriteData, EveryNumberIsTwoDigitsNamingAnEgaColour) {
    for (const Row& row : tableRows()) {
        for (std::string_view number : row) {
            // Malformed text comes back as -1 and so fails the same range check.
            const int colour = colourOf(number);
            EXPECT_TRUE(colour >= 0 && colour <= 15) << '"' << number << '"';
        }
    }
}

// Each set is an upper bound: a colour outside it fails, but a listed colour that is never used
// does not. Colour 0 is allowed in every picture.
TEST(SpriteData, HazardPicturesKeepToTheirPalettes) {
    struct Case {
        std::size_t picture;  // counted from 1, in table order
        std::set<int> colours;
    };
    const std::vector<Case> cases{
        {5, {5, 7, 8, 15}},
        {6, {2, 5, 7, 8, 10, 13, 14, 15}},
        {7, {1, 4, 8, 9, 11, 12, 14, 15}},
        {8, {1, 6, 7, 8, 9, 11, 15}},
        {9, {1, 5, 9, 11}},
        {10, {2, 7, 8, 10}},
        {11, {1, 8, 9, 11, 14, 15}},
    };
    const std::vector<Row> rows = tableRows();
    ASSERT_EQ(rows.size(), 227u);
    for (const Case& hazard : cases) {
        // For picture 5 the heights before it give 7 + 7 + 7 + 5 = 26, so its 24 rows are 26 to
        // 49.
        std::size_t first = 0;
        for (std::size_t picture = 1; picture < hazard.picture; ++picture) {
            first += pictureSizesPx[picture - 1].second;
        }
        const std::size_t height = pictureSizesPx[hazard.picture - 1].second;
        for (std::size_t row = first; row < first + height; ++row) {
            for (std::string_view number : rows[row]) {
                const int colour = colourOf(number);
                EXPECT_TRUE(colour == 0 || hazard.colours.contains(colour))
                    << "picture " << hazard.picture << " uses colour " << colour;
            }
        }
    }
}

}  // namespace
}  // namespace zemrak
