#pragma once

#include <array>
#include <string_view>

namespace zemrak {

struct PictureSize {
    int width;
    int height;
};

// The eleven pictures in the order they are stored and captured.
inline constexpr std::array<PictureSize, 11> pictureSizes{{
    {15, 7},   // 1 ship
    {15, 7},   // 2 shielded ship
    {15, 7},   // 3 wreck
    {5, 5},    // 4 orb
    {22, 24},  // 5 hazard 1
    {33, 43},  // 6 hazard 2
    {24, 34},  // 7 hazard 3
    {15, 25},  // 8 hazard 4
    {15, 25},  // 9 hazard 5
    {20, 25},  // 10 hazard 6
    {20, 25},  // 11 hazard 7
}};

inline constexpr int spriteDataLines = 227;
inline constexpr int spriteDataCount = 4853;

// Every picture's colour numbers, one text line per picture row from the top, each number two
// decimal digits, separated by commas; the pictures follow one another with nothing between.
extern const std::string_view spriteData;

}  // namespace zemrak
