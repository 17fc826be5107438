/*
 * Plays a game from start-up to its exit sequence in one blocking call. Each pass runs a frame,
 * traces it, reports its end to the host and calls afterFrame. Esc or a quit request ends the
 * loop, and closeGame runs in both cases before the last trace line.
 */
#include "machine/live_game.hpp"

#include <string>

#include "core/frame_loop.hpp"
#include "machine/live_host.hpp"
#include "machine/trace.hpp"
#include "world/game.hpp"

namespace zemrak {

LiveEnding playLive(Game& game, LiveHost& host, LineSink* trace,
                    const std::function<void(const Game&)>& afterFrame) {
    if (trace != nullptr) {
        host.keepTones();
    }
    startUp(game);
    if (trace != nullptr) {
        trace->writeLine(frameTraceLine(0, game, host.takeTones()));
    }
    bool escape = false;
    while (true) {
        escape = runFrame(game);
        // Settled once per frame, so that frameEnded and the loop agree: a quit requested during
        // afterFrame ends the game one frame later.
        const bool last = escape || host.quitRequested();
        if (trace != nullptr) {
            trace->writeLine(frameTraceLine(host.frame(), game, host.takeTones()));
        }
        host.frameEnded(game.platform.generator.state(), last);
        if (afterFrame) {
            afterFrame(game);
        }
        if (last) {
            break;
        }
    }
    if (!escape) {
        host.noteInRecording("the game was closed after frame " + std::to_string(host.frame()) +
                             ": its replay ends there with --frames " +
                             std::to_string(host.frame()));
    }
    closeGame(game);
    if (trace != nullptr) {
        trace->writeLine(exitTraceLine(game, host.takeTones()));
    }
    return escape ? LiveEnding::escape : LiveEnding::quitRequested;
}

}  // namespace zemrak
