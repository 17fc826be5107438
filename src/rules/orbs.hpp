#pragma once

namespace zemrak {

struct Game;

// orbNumber is the energy orb's number, 1 to 3.
void spawnOrbs(Game& game);
void stepShieldOrb(Game& game);
void stepEnergyOrb(Game& game, int orbNumber);
void collideOrbs(Game& game);
void separateEnergyOrbs(Game& game);
// The shield timer counts the flight frames that show the shielded ship: reset before the
// ship is drawn, counted once the shielded ship is.
void resetShieldTimer(Game& game);
void tickShield(Game& game);
void returnOrbsToRightEdge(Game& game);

}  // namespace zemrak
