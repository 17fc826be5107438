#include "machine/fnv1a.hpp"

#include <array>
#include <cstring>

namespace zemrak {

namespace {

constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t prime = 0x100000001b3ULL;

// prime^(2^b) mod 2^64, so that a run of k zero bytes costs one multiply per set bit of k.
constexpr std::array<std::uint64_t, 64> primeSquarings = [] {
    std::array<std::uint64_t, 64> powers{};
    std::uint64_t power = prime;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= power;
    }
    return powers;
}();

std::uint64_t primePower(std::size_t exponent) {
    std::uint64_t result = 1;
    for (std::size_t bit = 0; exponent != 0; ++bit, exponent >>= 1) {
        if ((exponent & 1U) != 0) {
            result *= primeSquarings[bit];
        }
    }
    return result;
}

}  // namespace

std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes) {
    // A zero byte leaves the exclusive-or step unchanged, so a run of zeros is only a power of
    // the prime; screen pages are mostly zeros, and the byte-serial chain is the whole cost.
    std::uint64_t hash = offsetBasis;
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        std::size_t end = i;
        std::uint64_t word = 0;
        while (end + sizeof word <= size &&
               (std::memcpy(&word, &bytes[end], sizeof word), word == 0)) {
            end += sizeof word;
        }
        while (end < size && bytes[end] == 0) {
            ++end;
        }
        hash *= primePower(end - i);
        if (end < size) {
            hash ^= bytes[end];
            hash *= prime;
            ++end;
        }
        i = end;
    }
    return hash;
}

}  // namespace zemrak
