#pragma once

namespace zemrak {

struct Game;

// The picture of a flight frame: the ship in its current form, the orbs, the hazards and the
// finish curtain. The shield timer runs here, since it counts drawn shielded frames.
void drawFlightScene(Game& game);

}  // namespace zemrak
