#pragma once

#include <array>

#include "platform/display.hpp"
#include "world/game_state.hpp"

namespace zemrak {

// The fourteen images captured at start-up; they never change afterwards.
struct SpriteBank {
    Image shipSprite;
    Image shieldedShipSprite;
    Image wreckSprite;
    Image shieldOrbSprite;                                 // a capture of orbSprite
    std::array<Image, energyOrbCount> energyOrbSprites{};  // orbSprite again, one per orb
    std::array<Image, hazardCount> hazardSprites{};        // hazardSprite1 .. hazardSprite7
};

class Display;

// Paints every picture of spriteData on the drawing page and captures it.
void captureSprites(Display& display, SpriteBank& sprites);
// The images as captureSprites makes them, which are the same in every game: captured once,
// on a display of their own.
const SpriteBank& capturedSprites();

}  // namespace zemrak
