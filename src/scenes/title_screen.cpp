#include "scenes/title_screen.hpp"

#include <cstddef>

#include "effects/pixel_scatter.hpp"
#include "scenes/banner.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

constexpr std::string_view starColours = "5D5D5D5D5D5D5D5D5D5D5D5D";

}  // namespace

void drawTitleBanner(Game& game) {
    const GameState& s = game.state;
    Display& display = game.platform.display;

    display.setTextColour(7);
    // Each line is wider than the room left from column 11, so the print wrap puts it on the
    // next row from column 1.
    for (int i = 0; i < 4; ++i) {
        display.setCursor(6 + i, 11);
        display.print(titleBanner[static_cast<std::size_t>(i)]);
    }

    const Scatter starBand{+1, 15, s.screenWidth - 15, -1, 0, 10, starColours};
    scatterPixels(game, 0, s.screenHeight / 2 - 50, starBand);
    display.setTextColour(15);
}

void drawTitleShip(Game& game) {
    const GameState& s = game.state;
    game.platform.display.place(game.sprites.shipSprite, s.shipX, s.shipY, {"drawTitle", "ship"});
}

}  // namespace zemrak
