#pragma once

#include "platform/platform.hpp"
#include "world/game_state.hpp"
#include "world/sprite_bank.hpp"

namespace zemrak {

// What every step of a frame works on: the state, the images and the machine.
struct Game {
    explicit Game(Host& host) : platform(host) {}

    Platform platform;
    SpriteBank sprites;
    GameState state;
};

}  // namespace zemrak
