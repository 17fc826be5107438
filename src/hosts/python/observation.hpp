#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/page.hpp"
#include "world/game_state.hpp"

namespace zemrak {

// What an environment shows its player after each step.
enum class ObservationKind {
    screen,  // the shown page's colour numbers, 200 x 320
    rgb,     // the same page in the EGA palette's colours, 200 x 320 x 3
    state,   // the game state's fields as in the trace, a vector of floats
};

ObservationKind observationKind(std::string_view name);  // throws std::invalid_argument
std::string_view observationName(ObservationKind kind);

// The state's fields in the order of the trace: its scalars, then the shield orb, the energy
// orbs and the hazards, field by field ("shipX", "shieldOrb.x", "hazards[6].grazed").
inline constexpr std::size_t stateFieldCount = 20 + 5 + energyOrbCount * 6 + hazardCount * 8;
const std::array<std::string, stateFieldCount>& stateFieldNames();

// The bytes one observation fills; a state observation is float32 values.
std::size_t observationBytes(ObservationKind kind);
void writeObservation(ObservationKind kind, const Page& shown, const GameState& state,
                      std::span<std::uint8_t> out);

void writeRgb(const Page& shown, std::span<std::uint8_t> out);
void writeStateFields(const GameState& state, std::span<float, stateFieldCount> out);

}  // namespace zemrak
