#pragma once

namespace zemrak {

struct Game;

// hazard is the hazard's number, 1 to 7.
void spawnHazards(Game& game);
void stepHazard(Game& game, int hazard);
void updateHazardSpeedBonus(Game& game);
void collideHazards(Game& game);
void returnHazardsToRightEdge(Game& game);
void drawHazards(Game& game);

}  // namespace zemrak
