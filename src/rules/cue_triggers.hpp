#pragma once

namespace zemrak {

struct Game;

// The cues that mark how far a flight has come: in the frames in which the shield orb, the
// energy orbs and the hazards arrive.
void checkMilestones(Game& game);
// The chime on the first title frame of each visit.
void playTitleChime(Game& game);
// The ending's tones, in the frames between its 45th and 55th.
void playEndingCue(Game& game);

}  // namespace zemrak
