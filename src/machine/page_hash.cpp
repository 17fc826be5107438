#include "machine/page_hash.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "machine/fnv1a.hpp"
#include "machine/page_hash_parts.hpp"

namespace zemrak {

// Why this gives FNV-1a's value. A step is h' = (h ^ b) * prime. For a byte below 16 the
// exclusive-or adds d = ((h & 15) ^ b) - (h & 15), a number from -15 to 15, so
//     h' = h * prime + d * prime,   and over the page   h = basis * prime^n + sum d_i prime^(n-i).
// The d_i need only the low four bits of the hash, and those evolve on their own: the prime is
// 3 modulo 16, so l' = ((l ^ b) * 3) & 15. A zero byte adds nothing, and as 3^4 is 1 modulo 16,
// eight zero bytes leave l as it was. So a zero word costs nothing at all, and a lit word costs
// a chain of small steps on l beside eight independent multiplies: no 64-bit chain through the
// page. The display knows where it drew since the page was blank; only those blocks are read. A
// page with a byte of 16 or more (never the game's) is hashed byte by byte.

namespace page_hash {

namespace {

constexpr std::uint64_t primeLowBits = prime & 15;

// Within a word, with m_j = l_j ^ b_j and l_(j+1) = 3 m_j (the chain left unmasked: the low
// four bits are all it is read for, and a byte below 16 changes only those, so m_j - l_j is
// d_j exactly), the word's sum of d_j prime^(8 - j) is
//     sum m_j (prime^(8 - j) - 3 prime^(7 - j)) - l_0 prime^8,   the last m_j without the 3.
// One multiply a byte, and the chain is an exclusive-or and a multiply by 3.
constexpr std::array<std::uint64_t, wordBytes> mixedWeights = [] {
    std::array<std::uint64_t, wordBytes> weights{};
    for (int j = 0; j < wordBytes; ++j) {
        const std::uint64_t next = j + 1 < wordBytes ? primePower(wordBytes - j - 1) : 0;
        weights[static_cast<std::size_t>(j)] = primePower(wordBytes - j) - primeLowBits * next;
    }
    return weights;
}();
// An area's blocks are a run of `length` blocks in each of its rows, the runs a row's blocks
// apart: for each length and each phase, the bits b of a word of LitBlocks for which
// (b + phase) % rowBlocks < length.
constexpr std::array<std::array<std::uint64_t, rowBlocks>, rowBlocks> runsOfBlocks = [] {
    std::array<std::array<std::uint64_t, rowBlocks>, rowBlocks> runs{};
    for (int length = 1; length <= rowBlocks; ++length) {
        for (int phase = 0; phase < rowBlocks; ++phase) {
            std::uint64_t bits = 0;
            for (int bit = 0; bit < 64; ++bit) {
                if ((bit + phase) % rowBlocks < length) {
                    bits |= 1ULL << bit;
                }
            }
            runs[static_cast<std::size_t>(length - 1)][static_cast<std::size_t>(phase)] = bits;
        }
    }
    return runs;
}();

// Bits `low` to `high` of a word, both included.
constexpr std::uint64_t bitsFromTo(int low, int high) {
    return (~0ULL << low) & (~0ULL >> (63 - high));
}

// The blocks of the area whose first block is `first`, `length` blocks to a row, `rows` rows.
void markArea(LitBlocks& blocks, int first, int length, int rows) {
    const int last = first + (rows - 1) * rowBlocks + length - 1;
    for (int word = first / 64; word <= last / 64; ++word) {
        const int base = word * 64;
        // Bit b of this word is block base + b, in a run when (base + b - first) % rowBlocks is
        // below the length.
        const int phase = (base - first % rowBlocks + rowBlocks) % rowBlocks;
        const std::uint64_t runs =
            runsOfBlocks[static_cast<std::size_t>(length - 1)][static_cast<std::size_t>(phase)];
        blocks[static_cast<std::size_t>(word)] |=
            runs & bitsFromTo(std::max(first - base, 0), std::min(last - base, 63));
    }
}

LitBlocks allBlocks() {
    LitBlocks blocks;
    blocks.fill(~0ULL);
    blocks.back() = bitsFromTo(0, (pageBlocks - 1) % 64);
    return blocks;
}

}  // namespace

LitBlocks litBlocks(const LitParts& lit) {
    if (lit.anywhere) {
        return allBlocks();
    }
    LitBlocks blocks{};
    for (const PageArea& area : lit.areas) {
        const int top = area.offset / screenWidthPx;
        const int left = area.offset % screenWidthPx;
        // An area the display never notes, such as one past a row's end, is taken as the
        // whole page: the hash must never miss a pixel.
        if (area.offset < 0 || area.width < 1 || area.rows < 1 ||
            left + area.width > screenWidthPx || top + area.rows > screenHeightPx) {
            return allBlocks();
        }
        const int first = area.offset / blockBytes;
        markArea(blocks, first, (area.offset + area.width - 1) / blockBytes - first + 1, area.rows);
    }
    for (const std::uint16_t offset : lit.pixels) {
        if (offset >= pageBytes) {
            return allBlocks();
        }
        const int block = offset / blockBytes;
        blocks[static_cast<std::size_t>(block / 64)] |= 1ULL << (block % 64);
    }
    return blocks;
}

std::uint64_t hashByWords(const Page& page, const LitBlocks& blocks) {
    const std::uint8_t* bytes = page.data();
    // First the lit words in page order, listed without a branch on each: which words of a
    // block are lit follows no pattern a branch predictor could learn.
    std::array<std::uint16_t, pageWords> litWords;
    int litCount = 0;
    std::uint64_t highBits = 0;
    for (int part = 0; part < litBlockWords; ++part) {
        for (std::uint64_t bits = blocks[static_cast<std::size_t>(part)]; bits != 0;
             bits &= bits - 1) {
            const int block = (part * 64 + std::countr_zero(bits)) * blockWords;
#pragma GCC unroll 8
            for (int k = block; k < block + blockWords; ++k) {
                std::uint64_t word;
                std::memcpy(&word, bytes + k * wordBytes, sizeof word);
                highBits |= word;
                litWords[static_cast<std::size_t>(litCount)] = static_cast<std::uint16_t>(k);
                litCount += word != 0 ? 1 : 0;
            }
        }
    }
    if ((highBits & 0xF0F0F0F0F0F0F0F0ULL) != 0) {
        return fnv1a64(page);
    }

    std::uint64_t sum = blankPageHash;
    std::uint64_t low = offsetBasis;
    for (int i = 0; i < litCount; ++i) {
        const std::size_t k = litWords[static_cast<std::size_t>(i)];
        const std::uint8_t* byte = bytes + k * wordBytes;
        std::uint64_t wordSum = 0 - low * wordPower;
#pragma GCC unroll 8
        for (int j = 0; j < wordBytes; ++j) {
            const std::uint64_t mixed = low ^ byte[j];
            wordSum += mixed * mixedWeights[static_cast<std::size_t>(j)];
            low = mixed * primeLowBits;
        }
        sum += wordSum * wordWeights[k];
    }
    return sum;
}

}  // namespace page_hash

std::uint64_t pageHash(const Page& page, const LitParts& lit) {
    const page_hash::LitBlocks blocks = page_hash::litBlocks(lit);
    return page_hash::wideLanesAvailable() ? page_hash::hashByPlanes(page, blocks)
                                           : page_hash::hashByWords(page, blocks);
}

}  // namespace zemrak
