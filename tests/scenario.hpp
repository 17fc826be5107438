#pragma once

#include <string_view>
#include <vector>

#include "machine/key_script.hpp"
#include "machine/replay_session.hpp"
#include "world/game.hpp"

namespace zemrak::testing {

inline constexpr long long noon = 12LL * 360000;

// A game on the virtual host, started up, to be driven frame by frame or step by step.
class Scenario {
public:
    explicit Scenario(std::string_view script = "", long long startHundredths = noon)
        : session_(startHundredths, parseKeyScript(script)) {
        session_.startUp();
        session_.host().takeTones();
    }

    Game& game() { return session_.game(); }
    GameState& state() { return session_.state(); }
    VirtualHost& host() { return session_.host(); }
    ReplaySession& session() { return session_; }

    // Runs one frame; true when it read Esc.
    bool frame() { return session_.runFrame(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Frequencies of the tones started since the last call.
    std::vector<int> tones() {
        std::vector<int> frequencies;
        for (const ToneStart& tone : session_.host().takeTones()) {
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
    ReplaySession session_;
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
