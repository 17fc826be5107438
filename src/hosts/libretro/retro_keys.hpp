#pragma once

#include <cstdint>
#include <string>

#include "machine/key_translation.hpp"

namespace zemrak {

// A key of the frontend's keyboard, as libretro names it (RETROK_*), with the modifiers held
// (RETROKMOD_*), as a key of the PC keyboard.
KeyPress pcKeyPress(unsigned keycode, std::uint16_t modifiers);

// A character the frontend reports a key to type, as UTF-8; empty for none or for what is no
// character.
std::string utf8Text(std::uint32_t character);

}  // namespace zemrak
