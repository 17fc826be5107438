#pragma once

namespace zemrak {

struct Game;

// The banner, the star band and the idling ship; the chime on the first frame of a visit.
void drawTitle(Game& game);

}  // namespace zemrak
