#pragma once

#include <array>
#include <string_view>

namespace zemrak {

// The game's name in block letters for the title screen, one string per text row: full blocks
// (code page 437 character 219) with a light shade (176) as the shadow right of every stroke.
// The last row is longer because the leg of the K kicks out to the right.
extern const std::array<std::string_view, 4> titleBanner;

}  // namespace zemrak
