#pragma once

namespace zemrak {

struct Game;

// The picture of a flight frame, in two parts on either side of the shield timer's count: the
// shielded ship, then the plain ship or the wreck, the orbs, the hazards and the finish curtain.
void drawShieldedShip(Game& game);
void drawFlightScene(Game& game);

}  // namespace zemrak
