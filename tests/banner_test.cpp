/*
 * Checks the title banner as text, without drawing anything. Separate tests hold its row lengths,
 * its margins and the characters it may use; the last walks the rows and pairs block runs with
 * shades in both directions.
 */
#include "scenes/banner.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace zemrak {
namespace {

constexpr char fullBlock = '\xDB';
constexpr char lightShade = '\xB0';
constexpr std::string_view drawingCharacters = " \xDB\xB0";

TEST(TitleBanner, LinesHaveTheirLengths) {
    // Indexed by banner row, so it needs an entry for each row of titleBanner.
    constexpr std::array<std::size_t, 4> lengths{35, 35, 35, 38};
    for (std::size_t row = 0; row < titleBanner.size(); ++row) {
        EXPECT_EQ(titleBanner[row].size(), lengths[row]) << "row " << row;
    }
}

TEST(TitleBanner, LinesStartAfterThreeSpacesAndCarryNoTrailingSpace) {
    for (std::string_view line : titleBanner) {
        // Stops the test on a shorter line, since line[3] below must exist.
        ASSERT_GT(line.size(), 3U);
        EXPECT_EQ(line.substr(0, 3), "   ");
        EXPECT_NE(line[3], ' ');
        EXPECT_NE(line.back(), ' ');
    }
}

TEST(TitleBanner, UsesOnlySpacesFullBlocksAndLightShades) {
    for (std::string_view line : titleBanner) {
        EXPECT_EQ(line.find_first_not_of(drawingCharacters), std::string_view::npos) << line;
    }
}

TEST(TitleBanner, EveryRunOfBlocksCastsOneShadowAndNothingElseDoes) {
    for (std::size_t row = 0; row < titleBanner.size(); ++row) {
        const std::string_view line = titleBanner[row];
        for (std::size_t column = 0; column < line.size(); ++column) {
            // With blocks in columns 3 to 5, only column 5 ends the run, so column 6 must be a
            // shade; a second shade in column 7 fails, as its left neighbour is no block.
            const bool runEnds = line[column] == fullBlock &&
                                 (column + 1 == line.size() || line[column + 1] != fullBlock);
            if (runEnds) {
                EXPECT_TRUE(column + 1 < line.size() && line[column + 1] == lightShade)
                    << "row " << row << " column " << column;
            }
            if (line[column] == lightShade) {
                EXPECT_TRUE(column > 0 && line[column - 1] == fullBlock)
                    << "row " << row << " column " << column;
            }
        }
    }
}

}  // namespace
}  // namespace zemrak
