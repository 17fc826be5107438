#pragma once

#include <cstdint>

namespace zemrak {

// The 24-bit linear congruential generator behind every random draw.
class Generator {
public:
    static constexpr std::uint32_t initialState = 0x050000;

    // Advances the state and returns it as a fraction of 2^24, in [0, 1).
    float next();
    // Bits 8..23 of the state become the exclusive-or of the two most significant 16-bit
    // words of the value's IEEE 754 form; bits 0..7 are kept.
    void reseed(double value);

    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t state) { state_ = state & 0xFFFFFFU; }

private:
    std::uint32_t state_ = initialState;
};

}  // namespace zemrak
