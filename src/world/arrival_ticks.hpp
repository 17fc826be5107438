#pragma once

namespace zemrak {

// The flight frames, counted in flightTicks, after which each kind of object takes part: it
// moves and shows from the frame after, and its milestone cue sounds in that very frame.
inline constexpr float shieldOrbArrivalTicks = 30;
inline constexpr float energyOrbArrivalTicks = 45;
// From here on the hazards fly, and parked energy orbs and hazards may come back.
inline constexpr float hazardArrivalTicks = 80;

}  // namespace zemrak
