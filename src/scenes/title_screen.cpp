#include "scenes/title_screen.hpp"

#include "effects/pixel_scatter.hpp"
#include "effects/sound_cues.hpp"
#include "scenes/banner.hpp"
#include "world/game.hpp"
#include "world/random_between.hpp"

namespace zemrak {

namespace {

constexpr std::string_view starColours = "5D5D5D5D5D5D5D5D5D5D5D5D";

}  // namespace

void drawTitle(Game& game) {
    GameState& s = game.state;
    Platform& platform = game.platform;
    Display& display = platform.display;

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

    // The shake starts again from the same spot every frame.
    s.shipX = s.screenWidth / 2 - s.shipWidth;
    s.shipY = s.screenHeight - 90;
    s.wobbleDir = RandomBetween(platform, 0, 1);
    if (s.wobbleDir == 0) {
        s.shipX += 0.5f * RandomBetween(platform, 0, 2);
        s.shipY += 0.5f * RandomBetween(platform, 0, 2);
    } else {
        s.shipX -= 0.5f * RandomBetween(platform, 0, 2);
        s.shipY -= 0.5f * RandomBetween(platform, 0, 2);
    }
    display.place(game.sprites.shipSprite, s.shipX, s.shipY, {"drawTitle", "ship"});

    if (s.titleChimePending == 1) {
        playCue(game, SoundCue::titleChime);
        s.titleChimePending = 0;
    }
}

}  // namespace zemrak
