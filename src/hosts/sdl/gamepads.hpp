#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "hosts/sdl/pad_keys.hpp"

namespace zemrak {

// The game controllers of SDL's game controller interface, opened as they are plugged in and
// closed as they go, and what they do as key presses and releases. SDL's video must be running.
class Gamepads {
public:
    // Without the interface this says so once on standard error, and no controller plays.
    Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    // The keys that a controller event presses or lets go; nothing for other events.
    std::vector<PadKey> handle(const SDL_Event& event);

private:
    struct Closer {
        void operator()(SDL_GameController* controller) const {
            SDL_GameControllerClose(controller);
        }
    };

    bool running_ = false;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
    PadKeys keys_;
};

}  // namespace zemrak
