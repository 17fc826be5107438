/*
 * Opens and closes controllers as SDL reports them, and translates their events into key presses
 * and releases. Each event goes through one handler, which keeps the open controllers by instance
 * ID and leaves the conversion from buttons and stick positions to keys_. Events it has no use for
 * yield an empty list.
 */
#include "hosts/sdl/gamepads.hpp"

#include <iostream>
#include <optional>

namespace zemrak {

namespace {

// Buttons without a counterpart yield nothing, so pressing them has no effect on the game.
std::optional<PadButton> padButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::dpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::dpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::dpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::dpadRight;
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::a;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::back;
        default:
            return std::nullopt;
    }
}

}  // namespace

Gamepads::Gamepads() {
    // The controllers plugged in already arrive as events of their own.
    running_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!running_) {
        std::cerr << "zemrak: no game controllers: " << SDL_GetError() << '\n';
    }
}

Gamepads::~Gamepads() {
    // The controllers must be closed while the subsystem still runs; left to the member's own
    // destructor, they would be closed after it had quit.
    open_.clear();
    // SDL counts the starts of a subsystem, so only a successful start is paired with a quit.
    if (running_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

std::vector<PadKey> Gamepads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                // In this event `which` is a device index, but in the removal, button and axis
                // events it is an instance ID. The map is keyed by the ID so that those events
                // find their controller.
                const SDL_JoystickID pad =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                open_[pad].reset(controller);
            }
            return {};
        case SDL_CONTROLLERDEVICEREMOVED:
            open_.erase(event.cdevice.which);
            return keys_.removed(event.cdevice.which);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<PadButton> button = padButtonOf(event.cbutton.button)) {
                return keys_.button(event.cbutton.which, *button,
                                    event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return {};
        case SDL_CONTROLLERAXISMOTION: {
            // A controller that could not be opened has no entry, and its motion is ignored.
            const auto found = open_.find(event.caxis.which);
            if (found == open_.end() || (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX &&
                                         event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)) {
                return {};
            }
            SDL_GameController* controller = found->second.get();
            // The event carries one axis only, but the stick's direction depends on both, so both
            // are read afresh from the controller.
            return keys_.stick(event.caxis.which,
                               SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                               SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        }
        default:
            return {};
    }
}

}  // namespace zemrak
