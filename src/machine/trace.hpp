#pragma once

#include <string>
#include <vector>

#include "platform/host.hpp"

namespace zemrak {

struct Game;

// One JSON line: the state after start-up (frame 0) or after a frame's end.
std::string frameTraceLine(long long frame, Game& game, const std::vector<ToneStart>& tones);
// The JSON line written after the exit sequence.
std::string exitTraceLine(Game& game, const std::vector<ToneStart>& tones);

}  // namespace zemrak
