/*
 * Draws the hazards at the positions that stepHazard left in the state, which this code only
 * reads. Sparks for two of them are anchored to the hazard's current position and size, so they
 * follow its flight and wobble.
 */
#include "scenes/hazard_pictures.hpp"

#include <cstddef>

#include "effects/pixel_scatter.hpp"
#include "world/arrival_ticks.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// Hazard 1 sheds sparks from the middle of its left edge.
constexpr Scatter hazard1Sparks{-1, 2, 10, -1, 1, 3, "2A2"};
// Hazard 7 trails sparks from its right edge, a quarter and half way down.
constexpr Scatter hazard7UpperSparks{+1, 0, 5, +1, 0, 7, "19F1"};
constexpr Scatter hazard7LowerSparks{+1, 0, 5, +1, 0, 7, "9F11"};

}  // namespace

void drawHazards(Game& game) {
    const GameState& s = game.state;
    for (int number = 1; number <= hazardCount; ++number) {
        const auto index = static_cast<std::size_t>(number - 1);
        const Hazard& hazard = s.hazards[index];
        // The same tick limit as in stepHazard: at flightTicks 80 nothing shows, at 81 the active
        // hazards do. Without it they would hang visibly at the right edge from the start, since
        // spawnHazards already makes them active.
        if (hazard.active != 1 || !(s.flightTicks > hazardArrivalTicks)) {
            continue;
        }
        game.platform.display.place(game.sprites.hazardSprites[index], hazard.x, hazard.y,
                                    {"drawHazards", "hazard", number});
        if (number == 1) {
            scatterPixels(game, hazard.x, hazard.y + hazard.height / 2, hazard1Sparks);
        } else if (number == 7) {
            scatterPixels(game, hazard.x + hazard.width, hazard.y + hazard.height / 4,
                          hazard7UpperSparks);
            scatterPixels(game, hazard.x + hazard.width, hazard.y + hazard.height / 2,
                          hazard7LowerSparks);
        }
    }
}

}  // namespace zemrak
