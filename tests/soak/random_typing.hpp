#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/keyboard_buffer.hpp"

namespace zemrak::soak {

// Keystrokes as a restless player types them: mostly arrows, now and then Enter, Space or any
// other key, and sometimes a burst that overfills the 15-key buffer. Never Esc, which ends a run.
class RandomTyping {
public:
    // `keysPerFrame` sets how busy the typing is: the share of frames that get keystrokes.
    RandomTyping(std::uint64_t seed, double keysPerFrame);

    // The keystrokes typed in the coming frame, in typed order; often none.
    std::vector<Keystroke> nextFrame();
    // One keystroke of the mix.
    Keystroke anyKey();

private:
    std::mt19937_64 random_;
    double keysPerFrame_;
};

}  // namespace zemrak::soak
