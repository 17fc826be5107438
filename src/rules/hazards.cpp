#include "rules/hazards.hpp"

#include <array>

#include "effects/pixel_scatter.hpp"
#include "effects/sound_cues.hpp"
#include "world/game.hpp"
#include "world/hazard_kinds.hpp"
#include "world/overlap.hpp"
#include "world/random_between.hpp"

namespace zemrak {

namespace {

std::size_t indexOf(int hazard) {
    return static_cast<std::size_t>(hazard - 1);
}

// Hazard 1 sheds sparks from the middle of its left edge.
constexpr Scatter hazard1Sparks{-1, 2, 10, -1, 1, 3, "2A2"};
// Hazard 7 trails sparks from its right edge, a quarter and half way down.
constexpr Scatter hazard7UpperSparks{+1, 0, 5, +1, 0, 7, "19F1"};
constexpr Scatter hazard7LowerSparks{+1, 0, 5, +1, 0, 7, "9F11"};

}  // namespace

void spawnHazards(Game& game) {
    GameState& s = game.state;
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        Hazard& hazard = s.hazards[i];
        hazard.width = hazardKinds[i].width;
        hazard.height = hazardKinds[i].height;
        hazard.x = s.screenWidth - hazard.width;
        hazard.spawnLo = 0;
        hazard.spawnHi = s.screenHeight - hazard.height;
        hazard.y = RandomBetween(game.platform, hazard.spawnLo, hazard.spawnHi);
        hazard.active = 1;
        hazard.grazed = 0;
    }
}

void stepHazard(Game& game, int number) {
    GameState& s = game.state;
    Platform& platform = game.platform;
    Hazard& hazard = s.hazards[indexOf(number)];
    const HazardKind& kind = hazardKinds[indexOf(number)];

    if (s.crashed == 0 && s.onTitle == 0 && s.flightTicks > 80 && hazard.active == 1 &&
        hazard.x > kind.stepHi) {
        const float step = kind.drawsStep ? RandomBetween(platform, kind.step) : kind.stepLo;
        hazard.x = hazard.x - step - s.hazardSpeedBonus;
    }

    // Direction 0 moves down while there is room below, 1 up while there is room above. The
    // direction is a fresh coin flip, so it only selects values here: a branch on it would be
    // mispredicted half the time. Adding -1 x amount is taking amount away.
    const float direction = RandomBetween(platform, 0, 1);
    const bool down = direction == 0;
    const bool roomBelow = hazard.y < s.screenHeight - (hazard.height + kind.wobbleHi);
    const bool roomAbove = hazard.y > kind.wobbleHi;
    if (chosen(down, roomBelow, roomAbove)) {
        hazard.y = hazard.y + (1 - 2 * direction) * RandomBetween(platform, kind.wobble);
    }

    if (hazard.x < hazard.width) {
        hazard.active = 0;
        hazard.grazed = 0;
        hazard.x = s.screenWidth - hazard.width;
    }

    const float reentry = RandomBetween(platform, 0, 30);
    if (reentry == 10 && hazard.active == 0 && s.onTitle == 0 && s.flightTicks > 80) {
        hazard.x = s.screenWidth - hazard.width;
        hazard.y = RandomBetween(platform, 0, s.screenHeight - hazard.height);
        hazard.active = 1;
        playCue(game, SoundCue::hazard);
    }
}

void updateHazardSpeedBonus(Game& game) {
    GameState& s = game.state;
    if (s.energy > 5) {
        s.hazardSpeedBonus = 1;
    }
    if (s.energy > 10) {
        s.hazardSpeedBonus = 2;
    }
    if (s.energy > 15) {
        s.hazardSpeedBonus = 3;
    }
    if (s.energy > 20) {
        s.hazardSpeedBonus = 4;
    }
    if (s.energy > 25) {
        s.hazardSpeedBonus = 5;
    }
}

void collideHazards(Game& game) {
    GameState& s = game.state;
    for (Hazard& hazard : s.hazards) {
        if (hazard.active == 1 && overlaps(rectOf(hazard), shipRect(s))) {
            if (s.shieldActive == 1) {
                s.shieldActive = 0;
                playCue(game, SoundCue::shieldHit);
                hazard.grazed = 1;
            } else if (hazard.grazed == 0) {
                s.crashed = 1;
                playCue(game, SoundCue::crash);
            }
        }
    }
}

void returnHazardsToRightEdge(Game& game) {
    GameState& s = game.state;
    for (Hazard& hazard : s.hazards) {
        hazard.x = s.screenWidth - hazard.width;
        hazard.grazed = 0;
    }
}

void drawHazards(Game& game) {
    GameState& s = game.state;
    for (int number = 1; number <= hazardCount; ++number) {
        const Hazard& hazard = s.hazards[indexOf(number)];
        if (hazard.active != 1 || !(s.flightTicks > 80)) {
            continue;
        }
        game.platform.display.place(game.sprites.hazardSprites[indexOf(number)], hazard.x, hazard.y,
                                    {"drawHazards", "hazard", number});
        if (number == 1) {
            scatterPixels(game, hazard.x, hazard.y + hazard.height / 2, hazard1Sparks);
        } else if (number == 7) {
            scatterPixels(game, hazard.x + hazard.width, hazard.y + hazard.height / 4,
                          hazard7UpperSparks);
            scatterPixels(game, hazard.x + hazard.width, hazard.y + hazard.height / 2,
                          hazard7LowerSparks);
        }
    }
}

}  // namespace zemrak
