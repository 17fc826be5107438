#pragma once

namespace zemrak {

struct Game;

// The shield orb with its sparkle, then energy orbs 1 to 3 with their trails, each while it is
// in play.
void drawOrbs(Game& game);

}  // namespace zemrak
