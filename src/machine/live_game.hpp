#pragma once

#include <functional>

#include "machine/line_sink.hpp"

namespace zemrak {

struct Game;
class LiveHost;

// How a live game came to its exit sequence.
enum class LiveEnding { escape, quitRequested };

// Plays the game on a live host from start-up to the end of its exit sequence. With a trace,
// it writes the trace lines zemrak-replay writes: one after start-up, one after each frame and
// one after the exit sequence. `afterFrame` runs after each frame's end. A FatalError from the
// game leaves it as it comes, the trace and the recording holding what was played before.
LiveEnding playLive(Game& game, LiveHost& host, LineSink* trace,
                    const std::function<void(const Game&)>& afterFrame = {});

}  // namespace zemrak
