#pragma once

namespace zemrak {

struct Game;

// The ship until it vanishes, the two closing lines and the fireworks around the ship.
void drawEnding(Game& game);

}  // namespace zemrak
