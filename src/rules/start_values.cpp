#include "rules/start_values.hpp"

#include "rules/hazards.hpp"
#include "rules/orbs.hpp"
#include "world/game.hpp"
#include "world/object_sizes.hpp"

namespace zemrak {

void setStartValues(Game& game) {
    GameState& s = game.state;
    s.screenWidth = 320;
    s.screenHeight = 200;
    s.inputEnabled = 1;
    s.onTitle = 1;
    s.titleChimePending = 1;
    s.endingActive = 0;
    s.flightTicks = 0;
    s.energy = 0;
    s.endingTicks = 0;
    // The ship's size is set only after its position, so these read sizes of 0: the ship starts
    // at (0, 100), not (15, 96.5).
    s.shipX = s.shipWidth;
    s.shipY = s.screenHeight / 2 - s.shipHeight / 2;
    s.shipWidth = shipWidthPx;
    s.shipHeight = shipHeightPx;
    s.shieldActive = 0;
    s.driftStep = 1;
    s.crashed = 0;
    s.atRightEdge = 0;
    spawnOrbs(game);
    spawnHazards(game);
    s.hazardSpeedBonus = 0;
}

}  // namespace zemrak
