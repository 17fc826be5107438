/*
 * Flies the hazards from the right edge to the left, wobbles them, brings parked ones back at
 * random and settles what happens when one meets the ship. spawnHazards needs the screen size and
 * comes before the rest, which rely on the sizes it copies. The active flag links the steps:
 * stepHazard clears it near the left edge and sets it on re-entry, and collideHazards passes over
 * hazards without it.
 */
#include "rules/hazards.hpp"

#include <cstddef>

#include "effects/sound_cues.hpp"
#include "effects/wobble.hpp"
#include "world/arrival_ticks.hpp"
#include "world/game.hpp"
#include "world/hazard_kinds.hpp"
#include "world/overlap.hpp"
#include "world/random_between.hpp"

namespace zemrak {

namespace {

std::size_t indexOf(int hazard) {
    return static_cast<std::size_t>(hazard - 1);
}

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

    // A crash or the title stops this leftward step only; the wobble below still runs then, and
    // for parked hazards too.
    if (s.crashed == 0 && s.onTitle == 0 && s.flightTicks > hazardArrivalTicks &&
        hazard.active == 1 && hazard.x > kind.stepHi) {
        const float step = kind.drawsStep ? RandomBetween(platform, kind.step) : kind.stepLo;
        hazard.x = hazard.x - step - s.hazardSpeedBonus;
    }

    // Direction 0 moves down while there is room below, 1 up while there is room above.
    const float direction = RandomBetween(platform, 0, 1);
    const bool roomBelow = hazard.y < s.screenHeight - (hazard.height + kind.wobbleHi);
    const bool roomAbove = hazard.y > kind.wobbleHi;
    hazard.y = wobbled(hazard.y, direction, roomBelow, roomAbove,
                       [&] { return RandomBetween(platform, kind.wobble); });

    // Clearing grazed lets the hazard crash the ship on its next pass.
    if (hazard.x < hazard.width) {
        hazard.active = 0;
        hazard.grazed = 0;
        hazard.x = s.screenWidth - hazard.width;
    }

    // Only 10 among the 31 whole numbers from 0 to 30 brings a parked hazard back, possibly in the
    // very call that parked it.
    const float reentry = RandomBetween(platform, 0, 30);
    if (reentry == 10 && hazard.active == 0 && s.onTitle == 0 &&
        s.flightTicks > hazardArrivalTicks) {
        hazard.x = s.screenWidth - hazard.width;
        hazard.y = RandomBetween(platform, 0, s.screenHeight - hazard.height);
        hazard.active = 1;
        playCue(game, SoundCue::hazard);
    }
}

// Later tests overwrite earlier ones: energy 12 sets 1, then 2. At 5 or less the bonus keeps its
// value, so the resets in phases.cpp must zero it.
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
                // The ship may still overlap this hazard in the next frame, now without a shield;
                // grazed keeps that from being a crash.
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

}  // namespace zemrak
