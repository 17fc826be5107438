/*
 * Runs the shield orb and the energy orbs: their flight to the left, their return, their pickup
 * and the life of the shield. spawnOrbs needs the screen size and sets the sizes that the later
 * steps use. shieldActive decides much of the rest: while it is 1 the shield orb waits and cannot
 * be picked up, and tickShield counts towards the end of the shield. The shield orb has no active
 * flag and wraps at once, whereas an energy orb that reaches the left is parked until a random
 * draw returns it.
 */
#include "rules/orbs.hpp"

#include <array>

#include "effects/sound_cues.hpp"
#include "world/arrival_ticks.hpp"
#include "world/game.hpp"
#include "world/object_sizes.hpp"
#include "world/overlap.hpp"
#include "world/random_between.hpp"

namespace zemrak {

namespace {

EnergyOrb& energyOrb(GameState& s, int orb) {
    return s.energyOrbs[static_cast<std::size_t>(orb - 1)];
}

}  // namespace

void spawnOrbs(Game& game) {
    GameState& s = game.state;
    Platform& platform = game.platform;
    ShieldOrb& shield = s.shieldOrb;
    shield.width = orbSizePx;
    shield.height = orbSizePx;
    shield.x = s.screenWidth - shield.width;
    // With y no larger than this, an orb's height stays free below the orb, as the lower bound of
    // the draw leaves one above it.
    shield.spawnHi = s.screenHeight - 2 * shield.height;
    shield.y = RandomBetween(platform, shield.height, shield.spawnHi);
    for (EnergyOrb& orb : s.energyOrbs) {
        orb.width = orbSizePx;
        orb.height = orbSizePx;
        orb.x = s.screenWidth - orb.width;
        orb.spawnHi = s.screenHeight - 2 * orb.height;
        orb.y = RandomBetween(platform, orb.height, orb.spawnHi);
        orb.active = 1;
    }
}

void stepShieldOrb(Game& game) {
    GameState& s = game.state;
    ShieldOrb& shield = s.shieldOrb;
    if (s.crashed == 0 && s.onTitle == 0 && s.shieldActive == 0 &&
        s.flightTicks > shieldOrbArrivalTicks && shield.x > 5) {
        shield.x = shield.x - 5;
    }
    if (shield.width + 5 > shield.x) {
        shield.x = s.screenWidth - shield.width;
        shield.y = RandomBetween(game.platform, shield.height, s.screenHeight - shield.height);
    }
}

void stepEnergyOrb(Game& game, int orbNumber) {
    GameState& s = game.state;
    EnergyOrb& orb = energyOrb(s, orbNumber);
    if (s.crashed == 0 && s.onTitle == 0 && s.flightTicks > energyOrbArrivalTicks &&
        orb.active == 1 && orb.x > 5) {
        orb.x = orb.x - 5;
    }
    if (orb.width + 5 > orb.x) {
        orb.active = 0;
    }
    // An orb parked before hazardArrivalTicks waits at least until then, although energy orbs fly
    // from energyOrbArrivalTicks on. After that a draw of 10 out of 0 to 30 brings it back.
    const float reentry = RandomBetween(game.platform, 0, 30);
    if (reentry == 10 && orb.active == 0 && s.onTitle == 0 && s.flightTicks > hazardArrivalTicks) {
        orb.x = s.screenWidth - orb.width;
        orb.y = RandomBetween(game.platform, orb.height, s.screenHeight - 2 * orb.height);
        orb.active = 1;
        playCue(game, SoundCue::orb);
    }
}

void collideOrbs(Game& game) {
    GameState& s = game.state;
    ShieldOrb& shield = s.shieldOrb;
    if (overlaps(rectOf(shield), shipRect(s)) && s.shieldActive == 0) {
        s.shieldActive = 1;
        playCue(game, SoundCue::shieldPickup);
        // The orb waits here until the shield is gone, because stepShieldOrb moves it only while
        // shieldActive is 0.
        shield.x = s.screenWidth - shield.width;
        shield.y = RandomBetween(game.platform, shield.height, s.screenHeight - shield.height);
    }
    for (EnergyOrb& orb : s.energyOrbs) {
        if (overlaps(rectOf(orb), shipRect(s))) {
            playCue(game, SoundCue::energyPickup);
            // Moving the orb away keeps one pickup from counting again in the next frame. It stays
            // active and flies in again without the re-entry draw. From 0, ten pickups give the 30
            // energy that testFinish asks for.
            orb.x = s.screenWidth - orb.width;
            orb.y = RandomBetween(game.platform, orb.height, s.screenHeight - orb.height);
            s.energy = s.energy + 3;
        }
    }
}

void separateEnergyOrbs(Game& game) {
    GameState& s = game.state;
    constexpr std::array<std::array<int, 2>, 3> pairs{{{1, 2}, {1, 3}, {2, 3}}};
    for (const auto& [first, second] : pairs) {
        EnergyOrb& a = energyOrb(s, first);
        EnergyOrb& b = energyOrb(s, second);
        // The first orb of a pair moves down and the second up, whichever is higher, by one pixel
        // each per call, so a deep overlap takes several calls to clear. Later pairs see the
        // positions already shifted by earlier ones.
        if (overlaps(rectOf(a), rectOf(b))) {
            if (a.y < s.screenHeight - (a.height + 1)) {
                a.y = a.y + 1;
            }
            if (b.y > b.height) {
                b.y = b.y - 1;
            }
        }
    }
}

// collideHazards ends a shield without touching shieldTicks; clearing the count here lets the next
// shield start from 0 and last its full 50 counts.
void resetShieldTimer(Game& game) {
    GameState& s = game.state;
    if (s.shieldActive == 0) {
        s.shieldTicks = 0;
    }
}

void tickShield(Game& game) {
    GameState& s = game.state;
    if (s.shieldActive != 1 || s.crashed != 0) {
        return;
    }
    s.shieldTicks = s.shieldTicks + 1;
    if (s.shieldTicks == 50) {
        s.shieldActive = 0;
        s.shieldTicks = 0;
        playCue(game, SoundCue::shieldExpiry);
    }
}

void returnOrbsToRightEdge(Game& game) {
    GameState& s = game.state;
    s.shieldOrb.x = s.screenWidth - s.shieldOrb.width;
    for (EnergyOrb& orb : s.energyOrbs) {
        orb.x = s.screenWidth - orb.width;
    }
}

}  // namespace zemrak
