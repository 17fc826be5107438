#pragma once

namespace zemrak {

struct Game;

// The arrow keys; a handled arrow discards every keystroke still waiting.
void steerShip(Game& game);
// atRightEdge from the ship's position, once per frame.
void updateFinishZone(Game& game);
// The drift to the right, then the wreck's run to the edge.
void driftShip(Game& game);
// Keeps the ship on the screen and gives it its small random jitter before it is drawn.
void steadyShip(Game& game);
// The ending's glide to a spot below the middle; once there, the test for the ending's end.
void glideShip(Game& game);
// The title's ship, idling with a small random shake.
void shakeTitleShip(Game& game);

}  // namespace zemrak
