#include "scenes/orb_pictures.hpp"

#include <array>
#include <cstddef>

#include "effects/pixel_scatter.hpp"
#include "world/arrival_ticks.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// Around the shield orb's top-left corner.
constexpr std::array<Scatter, 4> shieldOrbSparkle{{
    //  x: sign lo hi    y: sign lo hi   colours
    {+1, 0, 3, +1, 1, 3, "D5D"},
    {-1, 0, 3, +1, 1, 3, "5D5"},
    {+1, 0, 3, -1, 1, 3, "D5D"},
    {-1, 0, 3, -1, 1, 3, "5D5"},
}};

// Behind an energy orb, from the middle of its right edge.
constexpr std::array<Scatter, 2> orbTrail{{
    //  x: sign lo hi     y: sign lo hi     colours
    {+1, 0, 10, +1, 0, 1.5f, "EFEFEF"},
    {+1, 0, 10, -1, 0, 1.5f, "E"},
}};

}  // namespace

void drawOrbs(Game& game) {
    const GameState& s = game.state;
    Display& display = game.platform.display;
    const ShieldOrb& shield = s.shieldOrb;
    if (s.shieldActive == 0 && s.flightTicks > shieldOrbArrivalTicks) {
        display.place(game.sprites.shieldOrbSprite, shield.x, shield.y, {"drawOrbs", "shield orb"});
        scatterPixels(game, shield.x, shield.y, shieldOrbSparkle);
    }
    for (int number = 1; number <= energyOrbCount; ++number) {
        const auto index = static_cast<std::size_t>(number - 1);
        const EnergyOrb& orb = s.energyOrbs[index];
        if (orb.active == 1 && s.flightTicks > energyOrbArrivalTicks) {
            display.place(game.sprites.energyOrbSprites[index], orb.x, orb.y,
                          {"drawOrbs", "energy orb", number});
            scatterPixels(game, orb.x + orb.width, orb.y + orb.height / 2, orbTrail);
        }
    }
}

}  // namespace zemrak
