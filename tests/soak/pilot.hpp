#pragma once

#include <optional>

#include "platform/keyboard_buffer.hpp"
#include "world/game_state.hpp"

namespace zemrak::soak {

// A simple player who reads the state: starts every flight, looks a few frames ahead to dodge
// the hazards, waits near the left for the orbs and heads for the finish once it holds enough.
// Random keys alone almost never reach the ending; this player sometimes does.
std::optional<Keystroke> pilotKey(const GameState& s);

}  // namespace zemrak::soak
