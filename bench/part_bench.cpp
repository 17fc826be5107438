// The two parts of the busy flight frame that the floor program (../shared/perf) bounds from
// below, each alone: its random range draws, and its picture on the display. Compare both with
// the floor in the same run.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "busy_scene.hpp"
#include "platform/display.hpp"
#include "platform/display_pixel_run.hpp"
#include "world/random_between.hpp"

namespace zemrak::bench {
namespace {

constexpr int busyFrameDraws = 205;

// A busy frame's range draws, all at one clock reading that the previous iteration has not
// seen: the first draw of each iteration works out the states of the reading's draws.
void rangeDrawsOneTick(benchmark::State& state) {
    StartedGame started;
    Platform& platform = started.game->platform;
    int total = 0;  // summed as whole numbers, as the floor program does
    for (auto _ : state) {
        platform.time.waitUntil(nextTickStart(platform.time.now()));
        for (int draw = 0; draw < busyFrameDraws; ++draw) {
            total += static_cast<int>(RandomBetween(platform, 0, 30));
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(rangeDrawsOneTick);

// The busy frame's picture without its draws: the ship, the four orbs and the seven hazards
// placed where the busy flight frame has them, 84 effect pixels where its effects fall (40 in
// the curtain's columns, the rest around the orbs and hazards 1 and 7), then the page shown and
// the drawing page cleared, as at a frame's end.
void busyPicture(benchmark::State& state) {
    StartedGame started;
    Game& game = *started.game;
    const GameState s = busyFlight(game.state);
    const SpriteBank& sprites = game.sprites;
    Display& display = game.platform.display;

    std::array<std::array<float, 2>, 84> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto step = static_cast<float>(i);
        if (i < 40) {
            pixels[i] = {315 + static_cast<float>(i % 5), 5 * step};
        } else if (i < 52) {
            pixels[i] = {s.shieldOrb.x - 3 + static_cast<float>(i % 7),
                         s.shieldOrb.y - 3 + step - 40};
        } else if (i < 73) {
            const EnergyOrb& orb = s.energyOrbs[i % 3];
            pixels[i] = {orb.x + 5 + static_cast<float>(i % 10), orb.y + 2};
        } else {
            const Hazard& hazard = s.hazards[i % 2 == 0 ? 0 : 6];
            pixels[i] = {hazard.x - 2 + static_cast<float>(i % 5), hazard.y + 12};
        }
    }
    for (auto _ : state) {
        display.place(sprites.shipSprite, s.shipX, s.shipY, {"busyPicture", "ship"});
        display.place(sprites.shieldOrbSprite, s.shieldOrb.x, s.shieldOrb.y,
                      {"busyPicture", "orb"});
        for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
            display.place(sprites.energyOrbSprites[i], s.energyOrbs[i].x, s.energyOrbs[i].y,
                          {"busyPicture", "orb"});
        }
        for (std::size_t i = 0; i < s.hazards.size(); ++i) {
            display.place(sprites.hazardSprites[i], s.hazards[i].x, s.hazards[i].y,
                          {"busyPicture", "hazard"});
        }
        {
            PixelRun run(display);
            for (const auto& [x, y] : pixels) {
                run.set(x, y, 14);
            }
        }
        display.show();
        display.clear();
    }
}
BENCHMARK(busyPicture);

}  // namespace
}  // namespace zemrak::bench
