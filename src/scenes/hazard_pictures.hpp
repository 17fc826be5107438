#pragma once

namespace zemrak {

struct Game;

// Hazards 1 to 7, each while it flies, hazards 1 and 7 with their sparks.
void drawHazards(Game& game);

}  // namespace zemrak
