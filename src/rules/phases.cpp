/*
 * Switches the game between title, flight, wreck and ending through flags in GameState. At the
 * right edge, energy and crashed choose the way out: testEdgeCrash leads to restartAfterWreck,
 * testFinish to startEnding. Both resets return to the title flag, but only the ending also locks
 * input, until testEndingDone frees it.
 */
#include "rules/phases.hpp"

#include "effects/sound_cues.hpp"
#include "rules/hazards.hpp"
#include "rules/orbs.hpp"
#include "world/game.hpp"

namespace zemrak {

void handleStartKey(Game& game) {
    GameState& s = game.state;
    const bool startKey = (s.key.is(keys::enter) && s.inputEnabled == 1) ||
                          (s.key.is(keys::space) && s.inputEnabled == 1);
    if (startKey && s.onTitle == 1) {
        playCue(game, SoundCue::start);
        s.onTitle = 0;
        s.shipX = s.shipWidth;
        s.shipY = s.screenHeight / 2 - s.shipHeight / 2;
    }
}

void testEdgeCrash(Game& game) {
    GameState& s = game.state;
    if ((s.crashed == 1 && s.energy >= 30 && s.atRightEdge == 1) ||
        (s.energy < 30 && s.atRightEdge == 1)) {
        s.crashed = 1;
        // With a screen width of 320 and a ship width of 15, the wreck must reach 320 - 16 = 304,
        // while the finish zone already begins at 290.
        if (s.shipX >= s.screenWidth - (s.shipWidth + 1)) {
            restartAfterWreck(game);
        }
    }
}

// Run this after testEdgeCrash: startEnding zeroes energy but leaves atRightEdge at 1, which
// testEdgeCrash would take for a failed finish.
void testFinish(Game& game) {
    const GameState& s = game.state;
    if (s.atRightEdge == 1 && s.energy >= 30 && s.crashed == 0) {
        startEnding(game);
    }
}

void testEndingDone(Game& game) {
    GameState& s = game.state;
    if (s.endingTicks > 80) {
        s.endingActive = 0;
        s.onTitle = 1;
        s.inputEnabled = 1;
    }
}

void restartAfterWreck(Game& game) {
    GameState& s = game.state;
    s.crashed = 0;
    s.shipX = s.shipWidth;
    s.shieldActive = 0;
    s.shieldTicks = 0;
    s.endingActive = 0;
    s.endingTicks = 0;
    s.flightTicks = 0;
    s.energy = 0;
    s.hazardSpeedBonus = 0;
    returnOrbsToRightEdge(game);
    returnHazardsToRightEdge(game);
    s.onTitle = 1;
    s.titleChimePending = 1;
}

void startEnding(Game& game) {
    GameState& s = game.state;
    s.shipX = s.shipWidth;
    s.shieldActive = 0;
    s.shieldTicks = 0;
    s.endingActive = 1;
    s.endingTicks = 0;
    s.flightTicks = 0;
    s.energy = 0;
    s.hazardSpeedBonus = 0;
    returnOrbsToRightEdge(game);
    returnHazardsToRightEdge(game);
    s.inputEnabled = 0;
    s.onTitle = 1;
    s.titleChimePending = 1;
}

}  // namespace zemrak
