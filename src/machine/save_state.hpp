#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/display.hpp"
#include "platform/keyboard_buffer.hpp"
#include "platform/time_units.hpp"
#include "world/game_state.hpp"

namespace zemrak {

struct Game;

// A save state that cannot be loaded; what() says why, starting "not a save state of this
// version: ".
class SaveStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a run stands besides its game: how far it has come and how its loop stands.
enum class RunPhase : std::uint8_t { running = 0, loopEnded = 1, closed = 2 };

struct RunPosition {
    long long frame = 0;
    RunPhase phase = RunPhase::running;
};

// A save state's content, read and checked, ready to be put into a game.
struct SavedMachine {
    RunPosition position;
    TimeUnits now = 0;
    std::uint32_t generatorState = 0;
    TimeUnits toneEnd = 0;
    std::vector<Keystroke> waitingKeys;
    GameState state;
    Display::Contents display;
};

inline constexpr std::uint32_t saveStateVersion = 1;
// Every save state of this version has this size: the format has no part of varying length.
extern const std::size_t saveStateBytes;

// The save state of a game on a machine whose time is `now`.
std::vector<std::uint8_t> encodeSaveState(const Game& game, TimeUnits now, RunPosition position);

// Reads and checks a save state: its magic, version, size and checksum, and every field
// against what the game can reach, the fields that never change after start-up against those
// of `started` (a game just started up). Throws SaveStateError saying what is wrong.
SavedMachine decodeSaveState(std::span<const std::uint8_t> bytes, const GameState& started);

}  // namespace zemrak
