#pragma once

namespace zemrak {

struct Platform;

// A whole number from floor(lo) up to the largest whole number below hi + 1, reseeding the
// generator from the clock first. Bounds in the wrong order are exchanged in the caller's own
// variables.
float RandomBetween(Platform& platform, float& lo, float& hi);

// For bounds that are constants or computed values: nothing of the caller's can be exchanged.
float RandomBetween(Platform& platform, const float& lo, const float& hi);

}  // namespace zemrak
