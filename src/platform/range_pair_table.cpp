#include "platform/range_pair_table.hpp"

#include "platform/generator.hpp"

namespace zemrak {

namespace {

// Eight 32-bit lanes, and eight doubles. The compilers the game is built with turn arithmetic on
// these into vector instructions where the machine has them, and into a loop where it does not.
using Lanes = std::uint32_t __attribute__((vector_size(32)));
using SignedLanes = std::int32_t __attribute__((vector_size(32)));
using WideLanes = std::uint64_t __attribute__((vector_size(64)));
using DoubleLanes = double __attribute__((vector_size(64)));
constexpr std::uint32_t laneCount = 8;

// The states for the low bytes of this parity into their places. On x86-64 built twice, for
// machines with AVX2 and for all others; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void fillStates(std::array<std::uint32_t, 256>& states, std::uint32_t word, std::uint32_t parity) {
    const Lanes firstLow = Lanes{0, 2, 4, 6, 8, 10, 12, 14} + parity;
    constexpr std::uint32_t multiplier = Generator::multiplier;
    constexpr std::uint32_t increment = Generator::increment;
    constexpr std::uint32_t stateMask = Generator::stateMask;
    for (std::uint32_t low = 0; low < states.size(); low += 2 * laneCount) {
        const Lanes lowBytes = firstLow + low;
        // reseedWord(word), next(): the state with the given low byte, one step on.
        const Lanes first = (((word << 8) | lowBytes) * multiplier + increment) & stateMask;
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
        for (std::uint32_t lane = 0; lane < laneCount; ++lane) {
            states[low + 2 * lane + parity] = second[lane];
        }
    }
}

}  // namespace

void RangePairTable::fill(std::uint32_t word, std::uint32_t parity) {
    fillStates(states_, word, parity);
    words_[parity] = word;
}

}  // namespace zemrak
