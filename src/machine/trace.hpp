#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/page.hpp"

namespace zemrak {

struct Game;

// 64-bit FNV-1a over the page's colour numbers, row by row, one byte per pixel.
std::uint64_t pageHash(const Page& page);

// One JSON line: the state after start-up (frame 0) or after a frame's end.
std::string frameTraceLine(long long frame, Game& game, const std::vector<ToneStart>& tones);
// The JSON line written after the exit sequence.
std::string exitTraceLine(Game& game, const std::vector<ToneStart>& tones);

}  // namespace zemrak
