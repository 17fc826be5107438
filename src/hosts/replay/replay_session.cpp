/*
 * Runs a game on a virtual host that is given a key script; start-up, frames and closing go
 * straight to the game's free functions.
 */
#include "hosts/replay/replay_session.hpp"

#include <utility>

#include "core/frame_loop.hpp"
#include "platform/clock.hpp"

namespace zemrak {

ReplaySession::ReplaySession(long long startHundredths, KeyScript script)
    : script_(std::move(script)),
      host_(startTimeUnits(startHundredths), script_),
      game_(std::make_unique<Game>(host_)) {}

void ReplaySession::startUp() {
    // Unqualified, the name would find this member function itself.
    zemrak::startUp(*game_);
}

bool ReplaySession::runFrame() {
    return zemrak::runFrame(*game_);
}

void ReplaySession::closeGame() {
    zemrak::closeGame(*game_);
}

}  // namespace zemrak
