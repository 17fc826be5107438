#pragma once

#include <SDL.h>

#include "machine/key_translation.hpp"

namespace zemrak {

// The PC key of an SDL key event. Alt is the left one: the right one is AltGr on many
// layouts, and types text.
KeyPress keyPressOf(const SDL_Keysym& keysym);

}  // namespace zemrak
