#pragma once

#include <bit>
#include <cstdint>

#include "platform/range_pair_table.hpp"

namespace zemrak {

// The 24-bit linear congruential generator behind every random draw. Defined in the header:
// every draw takes two of each step, and a call apiece would cost more than the arithmetic.
class Generator {
public:
    static constexpr std::uint32_t initialState = 0x050000;
    static constexpr std::uint32_t multiplier = 0xFD43FD;
    static constexpr std::uint32_t increment = 0xC39EC3;
    static constexpr std::uint32_t stateMask = 0xFFFFFF;

    // Advances the state and returns it as a fraction of 2^24, in [0, 1).
    float next() {
        step();
        return static_cast<float>(state_) / 16777216.0f;
    }
    // Bits 8..23 of the state become the exclusive-or of the two most significant 16-bit
    // words of the value's IEEE 754 form; bits 0..7 are kept.
    void reseed(double value) { reseedWord(seedWordOf(value)); }
    // reseed(value) for a value whose seed word is known: bits 8..23 of the state become it.
    void reseedWord(std::uint32_t word) { state_ = (word << 8) | low_; }
    // The exclusive-or of the two most significant 16-bit words of the value's IEEE 754 form.
    static std::uint32_t seedWordOf(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        return static_cast<std::uint32_t>((bits >> 48) ^ (bits >> 32)) & 0xFFFFU;
    }

    // The two draws of a range draw, reseedWord(word), next(), reseed(10 x state() / 2^24),
    // next(), with the state they leave looked up in the table for the word; returns the state.
    // The low byte moves on by both draws in one step.
    std::uint32_t drawRangePair(const RangePairTable& pairs) {
        state_ = pairs.stateAfter(low_);
        low_ = (low_ * lowTwiceMultiplier + lowTwiceIncrement) & 0xFFU;
        return state_;
    }

    std::uint32_t state() const { return state_; }
    std::uint32_t lowByte() const { return low_; }
    void setState(std::uint32_t state) {
        state_ = state & stateMask;
        low_ = state & 0xFFU;
    }

private:
    // The low byte one step on is b := (253 b + 195) mod 256; two steps on, b := 9 b + 122.
    static constexpr std::uint32_t lowMultiplier = multiplier & 0xFFU;
    static constexpr std::uint32_t lowIncrement = increment & 0xFFU;
    static constexpr std::uint32_t lowTwiceMultiplier = (lowMultiplier * lowMultiplier) & 0xFFU;
    static constexpr std::uint32_t lowTwiceIncrement =
        (lowMultiplier * lowIncrement + lowIncrement) & 0xFFU;

    void step() {
        state_ = (state_ * multiplier + increment) & stateMask;
        // The low byte of that product and sum, from the low bytes of its terms alone. Reseeds
        // keep the low byte and replace the rest, so this is all that carries from one draw to
        // the next: keeping it apart lets a draw's reseed start without waiting for the whole
        // previous state.
        low_ = (low_ * lowMultiplier + lowIncrement) & 0xFFU;
    }

    // The state, and a copy of its low byte: always state_ & 0xFF.
    std::uint32_t state_ = initialState;
    std::uint32_t low_ = initialState & 0xFFU;
};

}  // namespace zemrak
