#pragma once

#include <SDL.h>

#include "hosts/shared/key_translation.hpp"

namespace zemrak {

// The keypad's arrows count as arrows while Num Lock is off, as on the PC; with it on, they
// type digits.
KeyPress keyPressOf(const SDL_Keysym& keysym);

}  // namespace zemrak
