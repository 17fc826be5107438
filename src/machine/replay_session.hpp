#pragma once

#include <memory>

#include "machine/key_script.hpp"
#include "machine/virtual_host.hpp"
#include "world/game.hpp"

namespace zemrak {

// The game on the virtual host, run frame by frame. Tests drive it directly; the replay tool
// wraps it with the trace and the pictures.
class ReplaySession {
public:
    // A recording that gives its start (0 at:U) starts there instead.
    ReplaySession(long long startHundredths, KeyScript script);

    void startUp();
    // One frame; true when its keystroke was Esc.
    bool runFrame();
    // After the frame: throws RecordingMismatch when a recording's rng:S for it does not hold.
    void checkGenerator(long long frame) const;
    void closeGame();

    Game& game() { return *game_; }
    GameState& state() { return game_->state; }
    VirtualHost& host() { return host_; }

private:
    KeyScript script_;
    long long frame_ = 0;
    VirtualHost host_;
    std::unique_ptr<Game> game_;
};

}  // namespace zemrak
