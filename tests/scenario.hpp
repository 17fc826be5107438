#pragma once

#include <string_view>
#include <vector>

#include "core/frame_loop.hpp"
#include "machine/key_script.hpp"
#include "machine/virtual_host.hpp"
#include "platform/clock.hpp"
#include "world/game.hpp"

namespace zemrak::testing {

inline constexpr long long noon = 12LL * 360000;

// A game on the virtual host, started up, to be driven frame by frame or step by step, the
// script's keystrokes typed before the frames they are given for.
class Scenario {
public:
    explicit Scenario(std::string_view script = "", long long startHundredths = noon)
        : script_(parseKeyScript(script)), host_(startTimeUnits(startHundredths)), game_(host_) {
        startUp(game_);
        host_.takeTones();
    }

    Game& game() { return game_; }
    GameState& state() { return game_.state; }
    VirtualHost& host() { return host_; }

    // Runs one frame; true when it read Esc.
    bool frame() {
        host_.type(script_.keysFor(++frame_));
        return runFrame(game_);
    }
    void closeGame() { zemrak::closeGame(game_); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Frequencies of the tones started since the last call.
    std::vector<int> tones() {
        std::vector<int> frequencies;
        for (const ToneStart& tone : host_.takeTones()) {
            frequencies.push_back(tone.frequencyHz);
        }
        return frequencies;
    }
    // Puts the game into a flight, as the start key leaves it.
    void startFlight() {
        GameState& s = state();
        s.onTitle = 0;
        s.shipX = 15;
        s.shipY = 96.5f;
    }
    // Moves virtual time on by whole ticks, so that later draws read another clock value.
    void waitTicks(int ticks) {
        HostTime& time = game().platform.time;
        time.waitUntil(time.now() + 32 * static_cast<TimeUnits>(ticks));
    }

private:
    KeyScript script_;
    long long frame_ = 0;
    VirtualHost host_;
    Game game_;
};

// The number of random range draws between two generator states. The reseeds keep the low
// byte, which advances by b := 253 b + 195 (mod 256) per draw, two draws per call; counts
// up to 127 calls.
inline int callsBetween(std::uint32_t before, std::uint32_t after) {
    unsigned low = before & 0xFFU;
    for (int calls = 0; calls < 128; ++calls) {
        if (low == (after & 0xFFU)) {
            return calls;
        }
        low = (253 * low + 195) % 256;
        low = (253 * low + 195) % 256;
    }
    return -1;
}

}  // namespace zemrak::testing
