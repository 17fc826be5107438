/*
 * Turns counters and a flag in the game state into sound cues, each check meant to be called once
 * a frame.
 */
#include "rules/cue_triggers.hpp"

#include "effects/sound_cues.hpp"
#include "world/arrival_ticks.hpp"
#include "world/ending_ticks.hpp"
#include "world/game.hpp"

namespace zemrak {

void checkMilestones(Game& game) {
    const float flightTicks = game.state.flightTicks;
    // Exact float comparison: a count that steps over the arrival value plays nothing.
    if (flightTicks == shieldOrbArrivalTicks) {
        playCue(game, SoundCue::tick30);
    }
    if (flightTicks == energyOrbArrivalTicks) {
        playCue(game, SoundCue::orb);
    }
    if (flightTicks == hazardArrivalTicks) {
        playCue(game, SoundCue::tick80);
    }
}

void playTitleChime(Game& game) {
    GameState& s = game.state;
    if (s.titleChimePending == 1) {
        playCue(game, SoundCue::titleChime);
        // Cleared so that later calls stay silent until the flag is 1 again.
        s.titleChimePending = 0;
    }
}

void playEndingCue(Game& game) {
    const GameState& s = game.state;
    // Both bounds are exclusive, and every call between them plays the cue again.
    if (s.endingTicks > closingLinesAfterTicks && s.endingTicks < 55) {
        playCue(game, SoundCue::ending);
    }
}

}  // namespace zemrak
