#pragma once

namespace zemrak {

struct Game;

// Selects the screen, captures the images and sets every start-up value.
void startUp(Game& game);
// One frame, from the key read to the frame end; true when its keystroke was Esc.
bool runFrame(Game& game);
// Shows the page, paces the frame to 0.1 s, counts it and clears the drawing page.
void endFrame(Game& game);
// The exit sequence; the program ends after it.
void closeGame(Game& game);

}  // namespace zemrak
