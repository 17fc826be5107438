/*
 * Steps the state modulo 2^24 and, on a reseed, replaces all but its low byte.
 */
#include "platform/generator.hpp"

#include <bit>

namespace zemrak {

namespace {
constexpr std::uint32_t multiplier = 0xFD43FD;
constexpr std::uint32_t increment = 0xC39EC3;
constexpr std::uint32_t stateMask = 0xFFFFFF;
}  // namespace

float Generator::next() {
    state_ = (state_ * multiplier + increment) & stateMask;
    // A state below 2^24 converts to float exactly, so the quotient stays under 1.
    return static_cast<float>(state_) / 16777216.0f;
}

void Generator::reseed(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto top = static_cast<std::uint32_t>(bits >> 48) & 0xFFFFU;
    const auto below = static_cast<std::uint32_t>(bits >> 32) & 0xFFFFU;
    // For 1.0 the words are 0x3FF0 and 0, so state 0x050000 becomes 0x3FF000.
    state_ = ((top ^ below) << 8) | (state_ & 0xFFU);
}

}  // namespace zemrak
