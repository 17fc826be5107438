#include "scenes/ending.hpp"

#include <array>

#include "effects/pixel_scatter.hpp"
#include "world/ending_ticks.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// Around the ship's centre: up-left, up-right and down-left, twice over.
constexpr std::array<Scatter, 6> fireworks{{
    //  x: sign lo hi     y: sign lo hi    colours
    {-1, 0, 10, -1, 0, 10, "EFE"},
    {+1, 0, 10, -1, 0, 10, "FEF"},
    {-1, 0, 10, +1, 0, 10, "EFE"},
    {-1, 0, 10, -1, 0, 10, "EFE"},
    {+1, 0, 10, -1, 0, 10, "FEF"},
    {-1, 0, 10, +1, 0, 10, "EFE"},
}};

}  // namespace

void drawEnding(Game& game) {
    const GameState& s = game.state;
    Display& display = game.platform.display;

    if (s.endingTicks < 30) {
        display.place(game.sprites.shipSprite, s.shipX, s.shipY, {"drawEnding", "ship"});
    }
    if (s.endingTicks > closingLinesAfterTicks) {
        display.setCursor(8, 11);
        display.print("You safely journeyed");
        display.setCursor(10, 13);
        display.print("into the unknown.");
    }
    const float centreX = s.shipX + s.shipWidth / 2;
    const float centreY = s.shipY + s.shipHeight / 2;
    scatterPixels(game, centreX, centreY, fireworks);
}

}  // namespace zemrak
