#pragma once

namespace zemrak {

// The ship's size in every form, and every orb's: their pictures are drawn this size.
inline constexpr float shipWidthPx = 15;
inline constexpr float shipHeightPx = 7;
inline constexpr float orbSizePx = 5;

}  // namespace zemrak
