#pragma once

#include <array>
#include <memory>

#include "core/frame_loop.hpp"
#include "instant_host.hpp"
#include "world/game.hpp"

namespace zemrak::bench {

// A started-up game on the instant host.
struct StartedGame {
    InstantHost host;
    std::unique_ptr<Game> game = std::make_unique<Game>(host);

    StartedGame() { startUp(*game); }
};

// Flight frame 100: all seven hazards flying and drawn with their sparks, the shield orb with
// its sparkle, the three energy orbs with their trails, no energy, so the curtain draws all
// four groups. The ship sits at the bottom left, clear of everything, so nothing collides.
inline GameState busyFlight(GameState s) {
    s.onTitle = 0;
    s.titleChimePending = 0;
    s.flightTicks = 100;
    s.energy = 0;
    s.shieldActive = 0;
    s.shipX = 20;
    s.shipY = 180;
    constexpr std::array<std::array<float, 2>, hazardCount> hazardPlaces{
        {{60, 20}, {100, 40}, {140, 60}, {180, 80}, {210, 100}, {240, 30}, {270, 70}}};
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        s.hazards[i].x = hazardPlaces[i][0];
        s.hazards[i].y = hazardPlaces[i][1];
        s.hazards[i].active = 1;
        s.hazards[i].grazed = 0;
    }
    s.shieldOrb.x = 250;
    s.shieldOrb.y = 170;
    constexpr std::array<std::array<float, 2>, energyOrbCount> orbPlaces{
        {{120, 160}, {170, 170}, {220, 185}}};
    for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
        s.energyOrbs[i].x = orbPlaces[i][0];
        s.energyOrbs[i].y = orbPlaces[i][1];
        s.energyOrbs[i].active = 1;
    }
    return s;
}

}  // namespace zemrak::bench
