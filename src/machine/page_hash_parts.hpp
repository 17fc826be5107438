#pragma once

#include <array>
#include <cstdint>

#include "platform/display.hpp"
#include "platform/page.hpp"

// What the two ways of finding the page hash share: FNV-1a's numbers, what each word of the
// page is worth at its end, and which 64-byte blocks of the page may hold colours other than 0.
namespace zemrak::page_hash {

inline constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t prime = 0x100000001b3ULL;
inline constexpr int wordBytes = 8;
inline constexpr int blockWords = 8;
inline constexpr int blockBytes = wordBytes * blockWords;
inline constexpr int pageBytes = screenWidthPx * screenHeightPx;
inline constexpr int pageWords = pageBytes / wordBytes;
inline constexpr int rowBlocks = screenWidthPx / blockBytes;
inline constexpr int pageBlocks = pageBytes / blockBytes;
static_assert(screenWidthPx % blockBytes == 0);

constexpr std::uint64_t primePower(int exponent) {
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= prime;
    }
    return power;
}

inline constexpr std::uint64_t wordPower = primePower(wordBytes);

// prime^(bytes after word k): what a word's sum is worth at the page's end.
alignas(64) inline constexpr std::array<std::uint64_t, pageWords> wordWeights = [] {
    std::array<std::uint64_t, pageWords> weights{};
    std::uint64_t power = 1;
    for (int k = pageWords - 1; k >= 0; --k) {
        weights[static_cast<std::size_t>(k)] = power;
        power *= wordPower;
    }
    return weights;
}();

// basis * prime^(bytes in the page): the hash of a blank page.
inline constexpr std::uint64_t blankPageHash = offsetBasis * wordWeights[0] * wordPower;

// A bit for each block of the page that may hold colours other than 0: block k is bit k % 64
// of word k / 64.
inline constexpr int litBlockWords = (pageBlocks + 63) / 64;
using LitBlocks = std::array<std::uint64_t, litBlockWords>;

LitBlocks litBlocks(const LitParts& lit);

// The hash of a page whose blocks not in `blocks` are blank: word by word, on any machine.
std::uint64_t hashByWords(const Page& page, const LitBlocks& blocks);

// The same by the bit planes of 64-byte blocks, on machines with the vector instructions it
// is built for: wideLanesAvailable() says whether this one has them.
bool wideLanesAvailable();
std::uint64_t hashByPlanes(const Page& page, const LitBlocks& lit);

}  // namespace zemrak::page_hash
