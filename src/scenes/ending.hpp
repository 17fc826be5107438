#pragma once

namespace zemrak {

struct Game;

// The glide to the middle, the fireworks and the two closing lines; the ending's last frame
// hands over to the title from here.
void drawEnding(Game& game);

}  // namespace zemrak
