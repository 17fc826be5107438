#pragma once

namespace zemrak {

struct Game;

// The title in two parts on either side of the ship's shake: the banner and the star band, then
// the idling ship.
void drawTitleBanner(Game& game);
void drawTitleShip(Game& game);

}  // namespace zemrak
