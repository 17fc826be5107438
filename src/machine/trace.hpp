#pragma once

#include <string>
#include <vector>

#include "platform/host.hpp"

namespace zemrak {

struct Game;

// One JSON line, appended to `out` without its newline: the state after start-up (frame 0) or
// after a frame's end. A caller that writes line after line into one string spares the
// allocation of each.
void appendFrameTraceLine(std::string& out, long long frame, Game& game,
                          const std::vector<ToneStart>& tones);
// The JSON line written after the exit sequence, appended to `out`.
void appendExitTraceLine(std::string& out, Game& game, const std::vector<ToneStart>& tones);

std::string frameTraceLine(long long frame, Game& game, const std::vector<ToneStart>& tones);
std::string exitTraceLine(Game& game, const std::vector<ToneStart>& tones);

}  // namespace zemrak
