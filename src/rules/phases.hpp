#pragma once

namespace zemrak {

struct Game;

// Enter or Space on the title starts a flight.
void handleStartKey(Game& game);
// In the finish zone with too little energy, or already wrecked: a wreck, and at x 304 the
// return to the title.
void testEdgeCrash(Game& game);
// In the finish zone with 30 energy or more and an intact ship: the ending starts.
void testFinish(Game& game);
// The ending's last frame hands over to the title.
void testEndingDone(Game& game);

// The two reset lists that end a flight.
void restartAfterWreck(Game& game);
void startEnding(Game& game);

}  // namespace zemrak
