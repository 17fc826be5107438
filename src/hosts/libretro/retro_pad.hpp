#pragma once

#include <cstdint>
#include <vector>

#include "machine/key_translation.hpp"

namespace zemrak {

// What the RetroPad holds in one call: its buttons and its left stick, each axis from -32768
// to 32767, down and right positive.
struct PadReading {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool a = false;
    bool start = false;
    bool select = false;
    int stickX = 0;
    int stickY = 0;
};

// A key of the PC keyboard that the pad presses or lets go; `id` tells it apart from the
// keyboard's keys for the typematic, being negative.
struct PadKeyChange {
    PcKey key = PcKey::other;
    bool pressed = false;
    int id = 0;

    bool operator==(const PadKeyChange&) const = default;
};

// The pad as the keyboard it stands for: the d-pad and the left stick are the arrows, A and
// Start are Enter, Select is Esc. An arrow is held while the d-pad or the stick holds it; the
// stick holds a direction from half way out and lets it go when back within a quarter, so that
// a stick held near the middle does not chatter.
class RetroPad {
public:
    static constexpr int stickPressAt = 16384;
    static constexpr int stickReleaseBelow = 8192;

    // The keys pressed and let go since the last reading, releases first.
    std::vector<PadKeyChange> read(const PadReading& reading);

    // What the pad holds, one bit a button and one a direction of the stick: for save states.
    std::uint16_t held() const { return held_; }
    // False, changing nothing, for bits no pad can set.
    bool resume(std::uint16_t held);

private:
    std::uint16_t held_ = 0;
};

}  // namespace zemrak
