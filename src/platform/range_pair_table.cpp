#include "platform/range_pair_table.hpp"

#include <algorithm>

#include "platform/built_for_avx2.hpp"
#include "platform/generator.hpp"
#include "platform/lanes.hpp"

namespace zemrak {

namespace {

// Eight 64-bit lanes of whole numbers or doubles, beside the 32-bit ones.
using WideLanes = std::uint64_t __attribute__((vector_size(64)));
using DoubleLanes = double __attribute__((vector_size(64)));

// The states for these low bytes, eight at a time, into their places.
ZEMRAK_BUILT_FOR_AVX2_AND_OTHERS
void fillStates(std::uint32_t* states, const std::uint8_t* lowBytes, std::uint32_t count,
                std::uint32_t word) {
    constexpr std::uint32_t multiplier = Generator::multiplier;
    constexpr std::uint32_t increment = Generator::increment;
    constexpr std::uint32_t stateMask = Generator::stateMask;
    for (std::uint32_t at = 0; at < count; at += laneCount) {
        Lanes low;
        for (std::uint32_t lane = 0; lane < laneCount; ++lane) {
            low[lane] = lowBytes[at + lane];
        }
        // reseedWord(word), next(): the state with the given low byte, one step on.
        const Lanes first = (((word << 8) | low) * multiplier + increment) & stateMask;
        // reseed(10 x first / 2^24): 10 x first is below 2^28, so exact as a signed 32-bit number
        // and as a double; the seed word comes from the top two 16-bit words of the double.
        const auto tenTimes =
            __builtin_convertvector(__builtin_convertvector(first * 10, SignedLanes), DoubleLanes) *
            0x1p-24;
        WideLanes bits;
        static_assert(sizeof bits == sizeof tenTimes);
        __builtin_memcpy(&bits, &tenTimes, sizeof bits);
        const Lanes seedWords =
            __builtin_convertvector(((bits >> 48) ^ (bits >> 32)) & 0xFFFF, Lanes);
        // next(): from the reseeded state, whose low byte is first's.
        const Lanes second =
            (((seedWords << 8) | (first & 0xFF)) * multiplier + increment) & stateMask;
        __builtin_memcpy(states + at, &second, sizeof second);
    }
}

}  // namespace

void RangePairTable::fill(std::uint32_t word, std::uint32_t parity) {
    static_assert(cycleLength % laneCount == 0 && longestRun <= cycleLength);
    std::uint32_t* states = states_.data() + parity * halfLength;
    fillStates(states, cycle[parity].data(), cycleLength, word);
    std::copy_n(states, longestRun - 1, states + cycleLength);
    words_[parity] = word;
}

}  // namespace zemrak
