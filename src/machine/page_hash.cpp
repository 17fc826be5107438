#include "machine/page_hash.hpp"

#include <array>
#include <cstring>

#include "machine/fnv1a.hpp"

namespace zemrak {

// Why this gives FNV-1a's value. A step is h' = (h ^ b) * prime. For a byte below 16 the
// exclusive-or adds d = ((h & 15) ^ b) - (h & 15), a number from -15 to 15, so
//     h' = h * prime + d * prime,   and over the page   h = basis * prime^n + sum d_i prime^(n-i).
// The d_i need only the low four bits of the hash, and those evolve on their own: the prime is
// 3 modulo 16, so l' = ((l ^ b) * 3) & 15. A zero byte adds nothing, and as 3^4 is 1 modulo 16,
// eight zero bytes leave l as it was. So a zero word costs nothing at all, and a lit word costs
// a chain of small steps on l beside eight independent multiplies: no 64-bit chain through the
// page. A page with a byte of 16 or more (never the game's) is hashed byte by byte.

namespace {

constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t prime = 0x100000001b3ULL;
constexpr std::uint64_t primeLowBits = prime & 15;
constexpr int wordBytes = 8;
constexpr int blockWords = 8;
constexpr int pageWords = screenWidthPx * screenHeightPx / wordBytes;
static_assert(pageWords % blockWords == 0);

constexpr std::uint64_t primePower(int exponent) {
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= prime;
    }
    return power;
}

// prime^(8 - j): the weight of byte j's d within its word, counted from the word's end.
constexpr std::array<std::uint64_t, wordBytes> byteWeights = [] {
    std::array<std::uint64_t, wordBytes> weights{};
    for (int j = 0; j < wordBytes; ++j) {
        weights[static_cast<std::size_t>(j)] = primePower(wordBytes - j);
    }
    return weights;
}();

// prime^(bytes after word k): what a word's sum is worth at the page's end.
constexpr std::array<std::uint64_t, pageWords> wordWeights = [] {
    std::array<std::uint64_t, pageWords> weights{};
    const std::uint64_t wordPower = primePower(wordBytes);
    std::uint64_t power = 1;
    for (int k = pageWords - 1; k >= 0; --k) {
        weights[static_cast<std::size_t>(k)] = power;
        power *= wordPower;
    }
    return weights;
}();

// basis * prime^(bytes in the page): the hash of a blank page.
constexpr std::uint64_t blankPageHash = offsetBasis * wordWeights[0] * primePower(wordBytes);

// The bits set anywhere in the block of words from `at` on, the words taken two at a time: most
// machines have registers that wide.
std::uint64_t blockBits(const std::uint8_t* at) {
    using TwoWords = std::uint64_t __attribute__((vector_size(2 * wordBytes)));
    TwoWords bits{};
    for (int pair = 0; pair < blockWords / 2; ++pair) {
        TwoWords words;
        std::memcpy(&words, at + pair * sizeof words, sizeof words);
        bits |= words;
    }
    return bits[0] | bits[1];
}

}  // namespace

std::uint64_t pageHash(const Page& page) {
    const std::uint8_t* bytes = page.data();
    std::uint64_t sum = blankPageHash;
    std::uint64_t highBits = 0;
    std::uint64_t low = offsetBasis;
    for (int block = 0; block < pageWords; block += blockWords) {
        const std::uint64_t any = blockBits(bytes + block * wordBytes);
        if (any == 0) {
            continue;
        }
        highBits |= any;
        for (int k = block; k < block + blockWords; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes + k * wordBytes, sizeof word);
            if (word == 0) {
                continue;
            }
            const std::uint8_t* byte = bytes + k * wordBytes;
            std::uint64_t wordSum = 0;
            for (int j = 0; j < wordBytes; ++j) {
                const std::uint64_t mixed = low ^ byte[j];
                wordSum += ((mixed & 15) - (low & 15)) * byteWeights[static_cast<std::size_t>(j)];
                low = mixed * primeLowBits;
            }
            sum += wordSum * wordWeights[static_cast<std::size_t>(k)];
        }
    }
    if ((highBits & 0xF0F0F0F0F0F0F0F0ULL) != 0) {
        return fnv1a64(page);
    }
    return sum;
}

}  // namespace zemrak
