#include "rules/ship_control.hpp"

#include "effects/wobble.hpp"
#include "rules/phases.hpp"
#include "world/game.hpp"
#include "world/random_between.hpp"

namespace zemrak {

namespace {

// The title's ship idles, and the ending's ship comes to rest, this far above the bottom edge.
constexpr float restingPxAboveBottom = 90;

}  // namespace

void steerShip(Game& game) {
    GameState& s = game.state;
    if (s.inputEnabled != 1) {
        return;
    }
    // Near an edge the full step gives way to a one-pixel step, which nothing bounds: the
    // steadying before the picture brings the ship back.
    const bool shielded = s.shieldActive == 1;
    const float step = shielded ? 15.0f : 5.0f;
    if (s.key.isExtended(keys::right)) {
        const float limit =
            shielded ? s.screenWidth - (s.shipWidth + 15) : s.screenWidth - (s.shipWidth + 5);
        s.shipX += s.shipX < limit ? step : 1;
    } else if (s.key.isExtended(keys::left)) {
        s.shipX -= s.shipX > step ? step : 1;
    } else if (s.key.isExtended(keys::up)) {
        s.shipY -= s.shipY > step ? step : 1;
    } else if (s.key.isExtended(keys::down)) {
        const float limit =
            shielded ? s.screenHeight - (s.shipHeight + 15) : s.screenHeight - (s.shipHeight + 5);
        s.shipY += s.shipY < limit ? step : 1;
    } else {
        return;
    }
    game.platform.keyboard.discardAll();
}

void updateFinishZone(Game& game) {
    GameState& s = game.state;
    s.atRightEdge = s.shipX >= s.screenWidth - (s.shipWidth + 15) ? 1 : 0;
}

void driftShip(Game& game) {
    GameState& s = game.state;
    if (s.endingActive == 0 && s.atRightEdge == 0) {
        s.shipX += s.driftStep;
    }
    if (s.crashed == 1) {
        s.shipX += s.atRightEdge == 0 ? 15 : 1;
    }
}

void steadyShip(Game& game) {
    GameState& s = game.state;
    Platform& platform = game.platform;
    if (s.shipX < 5) {
        s.shipX += 1;
    }
    if (s.shipX >= s.screenWidth - s.shipWidth) {
        s.shipX -= 5;
    }
    if (s.shipY > s.screenHeight - (s.shipHeight + 5)) {
        s.shipY = s.screenHeight - (s.shipHeight + 5);
    }
    if (s.shipY < s.shipHeight) {
        s.shipY = s.shipHeight;
    }
    // wobbleDir 0 moves towards the lower right, 1 towards the upper left, each while there is
    // room; each move is 0, 0.5 or 1 pixel.
    s.wobbleDir = RandomBetween(platform, 0, 1);
    const auto halfSteps = [&] { return 0.5f * RandomBetween(platform, 0, 2); };
    const bool roomRight = s.shipX < s.screenWidth - (s.shipWidth + 2);
    const bool roomLeft = s.shipX > 2;
    const bool roomBelow = s.shipY < s.screenHeight - (s.shipHeight + 2);
    const bool roomAbove = s.shipY > 2;
    s.shipX = wobbled(s.shipX, s.wobbleDir, roomRight, roomLeft, halfSteps);
    s.shipY = wobbled(s.shipY, s.wobbleDir, roomBelow, roomAbove, halfSteps);
}

void glideShip(Game& game) {
    GameState& s = game.state;
    if (s.shipX < s.screenWidth / 2 - s.shipWidth) {
        s.shipX += 10;
        if (s.shipY < s.screenHeight - restingPxAboveBottom) {
            s.shipY += 10;
        } else if (s.shipY > s.screenHeight - restingPxAboveBottom) {
            s.shipY -= 10;
        }
    } else {
        testEndingDone(game);
    }
}

void shakeTitleShip(Game& game) {
    GameState& s = game.state;
    Platform& platform = game.platform;
    // The shake starts again from the same spot every frame.
    s.shipX = s.screenWidth / 2 - s.shipWidth;
    s.shipY = s.screenHeight - restingPxAboveBottom;
    s.wobbleDir = RandomBetween(platform, 0, 1);
    if (s.wobbleDir == 0) {
        s.shipX += 0.5f * RandomBetween(platform, 0, 2);
        s.shipY += 0.5f * RandomBetween(platform, 0, 2);
    } else {
        s.shipX -= 0.5f * RandomBetween(platform, 0, 2);
        s.shipY -= 0.5f * RandomBetween(platform, 0, 2);
    }
}

}  // namespace zemrak
