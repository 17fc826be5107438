#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "world/hazard_kinds.hpp"
#include "world/object_sizes.hpp"

namespace zemrak {

struct PictureSize {
    int width;
    int height;
};

inline constexpr PictureSize shipPictureSize{static_cast<int>(shipWidthPx),
                                             static_cast<int>(shipHeightPx)};
inline constexpr PictureSize orbPictureSize{static_cast<int>(orbSizePx),
                                            static_cast<int>(orbSizePx)};

// A hazard's picture is as large as the hazard.
constexpr PictureSize hazardPictureSize(int number) {
    const HazardKind& kind = hazardKinds[static_cast<std::size_t>(number - 1)];
    return {static_cast<int>(kind.width), static_cast<int>(kind.height)};
}

// The eleven pictures in the order they are stored and captured.
inline constexpr std::array<PictureSize, 11> pictureSizes{{
    shipPictureSize,       // 1 ship
    shipPictureSize,       // 2 shielded ship
    shipPictureSize,       // 3 wreck
    orbPictureSize,        // 4 orb
    hazardPictureSize(1),  // 5 hazard 1
    hazardPictureSize(2),  // 6 hazard 2
    hazardPictureSize(3),  // 7 hazard 3
    hazardPictureSize(4),  // 8 hazard 4
    hazardPictureSize(5),  // 9 hazard 5
    hazardPictureSize(6),  // 10 hazard 6
    hazardPictureSize(7),  // 11 hazard 7
}};

inline constexpr int spriteDataLines = 227;
inline constexpr int spriteDataCount = 4853;

// Every picture's colour numbers, one text line per picture row from the top, each number two
// decimal digits, separated by commas; the pictures follow one another with nothing between.
extern const std::string_view spriteData;

}  // namespace zemrak
