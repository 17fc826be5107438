#pragma once

namespace zemrak {

struct Game;

// number is the hazard's number, 1 to 7.
void spawnHazards(Game& game);
void stepHazard(Game& game, int number);
void updateHazardSpeedBonus(Game& game);
void collideHazards(Game& game);
void returnHazardsToRightEdge(Game& game);

}  // namespace zemrak
