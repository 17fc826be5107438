#pragma once

namespace zemrak {

// The ending frames, counted in endingTicks, after which the closing lines show and the ending's
// tones begin.
inline constexpr float closingLinesAfterTicks = 45;

}  // namespace zemrak
