#pragma once

#include <array>

#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// Every number of the game is a 32-bit float, the flags and counters included; flags are
// exactly 0 or 1 and are only compared for equality.

struct ShieldOrb {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float spawnHi = 0;
};

struct EnergyOrb {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float spawnHi = 0;
    float active = 0;
};

struct Hazard {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float spawnLo = 0;
    float spawnHi = 0;
    float active = 0;
    float grazed = 0;
};

inline constexpr int energyOrbCount = 3;
inline constexpr int hazardCount = 7;

// The one record of the game. Fields that the start-up sets are listed in the order it sets
// them; the last three keep their program-start values until play changes them.
struct GameState {
    float screenWidth = 0;
    float screenHeight = 0;
    float inputEnabled = 0;
    float onTitle = 0;
    float titleChimePending = 0;
    float endingActive = 0;
    float flightTicks = 0;
    float energy = 0;
    float endingTicks = 0;
    float shipX = 0;
    float shipY = 0;
    float shipWidth = 0;
    float shipHeight = 0;
    float shieldActive = 0;
    float driftStep = 0;
    float crashed = 0;
    float atRightEdge = 0;
    ShieldOrb shieldOrb;
    std::array<EnergyOrb, energyOrbCount> energyOrbs{};  // orbs 1 to 3
    std::array<Hazard, hazardCount> hazards{};           // hazards 1 to 7
    float hazardSpeedBonus = 0;

    KeyText key;
    float shieldTicks = 0;
    float wobbleDir = 0;
};

}  // namespace zemrak
