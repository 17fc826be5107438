#include "scenes/flight_scene.hpp"

#include <array>

#include "effects/pixel_scatter.hpp"
#include "scenes/hazard_pictures.hpp"
#include "scenes/orb_pictures.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// Trailing to the left of the wreck, from the height of its middle.
constexpr std::array<Scatter, 2> wreckDebris{{
    //  x: sign lo hi    y: sign lo hi   colours
    {-1, 1, 7, -1, 0, 3, "EFEEFE"},
    {-1, 2, 10, -1, 0, 7, "EFEEFE"},
}};

constexpr std::string_view curtainColours = "FEFEFFEFEF";

// Groups of ten pixels in the five columns at the right edge, one for each seventh of the
// energy the ship lacks below 28: fewer groups the more it holds.
void drawFinishCurtain(Game& game) {
    const GameState& s = game.state;
    const Scatter group{-1, 1, 5, +1, 1, s.screenHeight, curtainColours};
    int groups = 0;
    for (const float energyBelow : {28.0f, 21.0f, 14.0f, 7.0f}) {
        if (s.energy < energyBelow) {
            ++groups;
        }
    }
    scatterPixels(game, s.screenWidth, 0, group, groups);
}

}  // namespace

void drawShieldedShip(Game& game) {
    const GameState& s = game.state;
    if (s.shieldActive == 1 && s.crashed == 0) {
        game.platform.display.place(game.sprites.shieldedShipSprite, s.shipX, s.shipY,
                                    {"drawFlightScene", "shielded ship"});
    }
}

void drawFlightScene(Game& game) {
    const GameState& s = game.state;
    Display& display = game.platform.display;
    const SpriteBank& sprites = game.sprites;

    // Tested after the shield timer: the frame in which the shield runs out shows both images.
    if (s.shieldActive == 0 && s.crashed == 0) {
        display.place(sprites.shipSprite, s.shipX, s.shipY, {"drawFlightScene", "ship"});
    }
    if (s.crashed == 1) {
        display.place(sprites.wreckSprite, s.shipX, s.shipY, {"drawFlightScene", "wreck"});
        scatterPixels(game, s.shipX, s.shipY + s.shipHeight / 2, wreckDebris);
    }
    drawOrbs(game);
    drawHazards(game);
    drawFinishCurtain(game);
}

}  // namespace zemrak
