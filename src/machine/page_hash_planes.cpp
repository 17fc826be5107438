#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/fnv1a.hpp"
#include "machine/page_hash_parts.hpp"

// The four-bit chain l' = ((l ^ b) * 3) & 15 by bit planes. Bit t of l, m = l ^ b and b over
// the 64 bytes of a block are 64-bit masks L_t, M_t, B_t, and l' = 3m gives, byte by byte,
//     l'0 = m0,   l'1 = m1 ^ m0,   l'2 = m2 ^ (m1 & ~m0),   l'3 = m3 ^ m2 ^ (m1 & (m2 | m0)).
// So m_t = l_t ^ b_t = l_t at the block's start ^ every b_t before and at this byte ^ every
// carry G_t (the terms after m_t above) before it: M_t = E_t ^ prefixXor(B_t ^ (G_t << 1)),
// where G_t takes only the planes below t and E_t is the bit at the block's start, everywhere.
// What a block does to bit t then depends on the lower bits at its start only: it flips it
// when prefixXor(...) ^ G_t ends in 1. So the chain through the page is four prefix parities
// of one bit a block, plane after plane, and everything else is work on 8 blocks at a time.
// With the m_j known, d_j = m_j - l_j are the terms the hash needs, and only the lit words'
// are summed, eight words to a vector.

namespace zemrak::page_hash {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)

namespace {

constexpr unsigned lowBitsAtStart = offsetBasis & 15;
constexpr int planes = 4;
constexpr int batchBlocks = 8;
constexpr int paddedBlocks = pageBlocks + batchBlocks;
constexpr int chunkBlocks = 64;
constexpr std::uint64_t rowBlocksOfEightRows = 0x1F1F1F1F1F1F1F1FULL;
static_assert(rowBlocks == 5 && screenHeightPx % 8 == 0);

// prime^(8 - j): what byte j of a word adds to the word's sum, for d_j = 1.
constexpr std::array<std::uint64_t, wordBytes> bytePowers = [] {
    std::array<std::uint64_t, wordBytes> powers{};
    for (int j = 0; j < wordBytes; ++j) {
        powers[static_cast<std::size_t>(j)] = primePower(wordBytes - j);
    }
    return powers;
}();

// Each of the first `count` bits of `bits` replaced by the exclusive-or of `startBit` and the
// bits before it; `bits` is read and written 8 bytes at a time.
void exclusivePrefixXor(std::uint8_t* bits, int count, unsigned startBit) {
    std::uint64_t carry = startBit != 0 ? ~0ULL : 0;
    for (int at = 0; at * 8 < count; at += 8) {
        std::uint64_t x;
        std::memcpy(&x, bits + at, sizeof x);
        for (int shift = 1; shift < 64; shift *= 2) {
            x ^= x << shift;
        }
        const std::uint64_t before = (x << 1) ^ carry;
        carry ^= 0 - (x >> 63);
        std::memcpy(bits + at, &before, sizeof before);
    }
}

}  // namespace

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi2,vpclmulqdq,bmi2")

namespace {

using Bytes = char __attribute__((vector_size(64)));
using Halves = short __attribute__((vector_size(64)));
using Words = long long __attribute__((vector_size(64)));
using HalfBytes = char __attribute__((vector_size(16)));

Bytes loadBytes(const void* at) {
    Bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}
Words loadWords(const void* at) {
    Words words;
    std::memcpy(&words, at, sizeof words);
    return words;
}
void store(void* at, const auto& vector) {
    std::memcpy(at, &vector, sizeof vector);
}

// Bit j of the result is whether byte j has any bit of `bits`.
std::uint64_t bytesWith(Bytes bytes, char bits) {
    return __builtin_ia32_ptestmb512(bytes, Bytes{} + bits, ~0ULL);
}
// Byte j of the result is 0xFF where bit j is set, else 0.
Bytes bytesOf(std::uint64_t bits) {
    return __builtin_ia32_cvtmask2b512(bits);
}
std::uint8_t signsOf(Words words) {
    return __builtin_ia32_cvtq2mask512(words);
}
Words wordsOf(std::uint8_t bits) {
    return __builtin_ia32_cvtmask2q512(bits);
}
Words compressed(Words words, std::uint8_t kept) {
    return __builtin_ia32_compressdi512_mask(words, Words{}, kept);
}
Halves compressed(Halves halves, std::uint32_t kept) {
    return __builtin_ia32_compresshi512_mask(halves, Halves{}, kept);
}
// Bit j of each word: the exclusive-or of its bits 0 to j (a carry-less product with ~0).
Words prefixXor(Words words) {
    const Words ones = Words{} - 1;
    const Words low = __builtin_ia32_vpclmulqdq_v8di(words, ones, 0x00);
    const Words high = __builtin_ia32_vpclmulqdq_v8di(words, ones, 0x01);
    return __builtin_shufflevector(low, high, 0, 8, 2, 10, 4, 12, 6, 14);
}

// The page's numbers of the blocks `lit` names, in page order; returns their count.
int listBlocks(const LitBlocks& lit, std::uint16_t* blocks) {
    Halves firstBlocks;
    for (int i = 0; i < 32; ++i) {
        firstBlocks[i] = static_cast<short>(i);
    }
    int count = 0;
    for (int row = 0; row < screenHeightPx; row += 8) {
        std::uint64_t eightRows;
        std::memcpy(&eightRows, lit.data() + row, sizeof eightRows);
        const std::uint64_t drawn = __builtin_ia32_pext_di(eightRows, rowBlocksOfEightRows);
        const Halves first = firstBlocks + static_cast<short>(row * rowBlocks);
        store(blocks + count, compressed(first, static_cast<std::uint32_t>(drawn)));
        count += std::popcount(static_cast<std::uint32_t>(drawn));
        const Halves rest = compressed(first + 32, static_cast<std::uint32_t>(drawn >> 32));
        std::memcpy(blocks + count, &rest, 8 * sizeof(std::uint16_t));
        count += std::popcount(static_cast<std::uint32_t>(drawn >> 32));
    }
    return count;
}

// G_t: what carries into bit t from the planes below it.
Words carriedInto(int plane, const std::array<Words, planes>& m) {
    switch (plane) {
        case 1:
            return m[0];
        case 2:
            return m[1] & ~m[0];
        case 3:
            return m[2] ^ (m[1] & (m[2] | m[0]));
        default:
            return Words{};
    }
}

}  // namespace

std::uint64_t hashByPlanes(const Page& page, const LitBlocks& lit) {
    alignas(64) std::array<std::uint16_t, paddedBlocks + 32> blocks;
    const int count = listBlocks(lit, blocks.data());
    const int batches = (count + batchBlocks - 1) / batchBlocks;
    const std::uint8_t* bytes = page.data();

    // The planes of each block, then prefixXor(B_t ^ (G_t << 1)), then M_t.
    alignas(64) std::array<std::array<std::uint64_t, paddedBlocks>, planes> plane;
    Bytes highBits{};
    for (int i = 0; i < count; ++i) {
        const Bytes block = loadBytes(bytes + blocks[static_cast<std::size_t>(i)] * blockBytes);
        highBits |= block;
        for (int t = 0; t < planes; ++t) {
            plane[t][static_cast<std::size_t>(i)] = bytesWith(block, static_cast<char>(1 << t));
        }
    }
    if (bytesWith(highBits, static_cast<char>(0xF0)) != 0) {
        return fnv1a64(page);
    }
    for (int t = 0; t < planes; ++t) {
        std::fill(plane[t].begin() + count, plane[t].begin() + batches * batchBlocks, 0);
    }

    // One bit a batch's block: flips bit t, then bit t at each block's start.
    alignas(8) std::array<std::array<std::uint8_t, paddedBlocks / batchBlocks + 8>, planes> flips{};
    for (int t = 0; t < planes; ++t) {
        for (int batch = 0; batch < batches; ++batch) {
            std::array<Words, planes> m;
            const std::size_t at = static_cast<std::size_t>(batch) * batchBlocks;
            for (int below = 0; below < t; ++below) {
                m[below] = loadWords(&plane[below][at]);
            }
            if (t > 0) {
                m[t - 1] ^= wordsOf(flips[t - 1][batch]);
                store(&plane[t - 1][at], m[t - 1]);
            }
            const Words carried = carriedInto(t, m);
            const Words sums = prefixXor(loadWords(&plane[t][at]) ^ (carried << 1));
            store(&plane[t][at], sums);
            flips[t][batch] = signsOf(sums ^ carried);
        }
        exclusivePrefixXor(flips[t].data(), count, lowBitsAtStart >> t & 1);
    }
    for (int batch = 0; batch < batches; ++batch) {
        const std::size_t at = static_cast<std::size_t>(batch) * batchBlocks;
        store(&plane[planes - 1][at],
              loadWords(&plane[planes - 1][at]) ^ wordsOf(flips[planes - 1][batch]));
    }

    // The terms d_j of the lit words with their words' weights, a chunk of blocks at a time,
    // then summed eight words to a vector.
    Words total{};
    alignas(64) std::array<std::uint64_t, chunkBlocks * blockWords + blockWords> terms;
    alignas(64) std::array<std::uint64_t, chunkBlocks * blockWords + blockWords> weights;
    for (int first = 0; first < count; first += chunkBlocks) {
        const int last = std::min(count, first + chunkBlocks);
        int words = 0;
        for (int i = first; i < last; ++i) {
            const std::size_t block = blocks[static_cast<std::size_t>(i)];
            const Bytes b = loadBytes(bytes + block * blockBytes);
            Bytes m{};
            for (int t = 0; t < planes; ++t) {
                m |= bytesOf(plane[t][static_cast<std::size_t>(i)]) & static_cast<char>(1 << t);
            }
            const Words d = reinterpret_cast<Words>(m - (m ^ b));
            const std::uint8_t litWords = signsOf(reinterpret_cast<Words>(b) != 0);
            store(&terms[static_cast<std::size_t>(words)], compressed(d, litWords));
            store(&weights[static_cast<std::size_t>(words)],
                  compressed(loadWords(&wordWeights[block * blockWords]), litWords));
            words += std::popcount(litWords);
        }
        store(&terms[static_cast<std::size_t>(words)], Words{});
        for (int at = 0; at < words; at += blockWords) {
            const Words d = loadWords(&terms[static_cast<std::size_t>(at)]);
            Words sum{};
#pragma GCC unroll 8
            for (int j = 0; j < wordBytes; ++j) {
                const Words dj = (d << (56 - 8 * j)) >> 56;
                sum += dj * static_cast<long long>(bytePowers[static_cast<std::size_t>(j)]);
            }
            total += sum * loadWords(&weights[static_cast<std::size_t>(at)]);
        }
    }
    std::uint64_t hash = blankPageHash;
    for (int lane = 0; lane < blockWords; ++lane) {
        hash += static_cast<std::uint64_t>(total[lane]);
    }
    return hash;
}

#pragma GCC pop_options

bool wideLanesAvailable() {
    static const bool available =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("vpclmulqdq") &&
        __builtin_cpu_supports("bmi2");
    return available;
}

#else

bool wideLanesAvailable() {
    return false;
}

std::uint64_t hashByPlanes(const Page& page, const LitBlocks& lit) {
    return hashByWords(page, lit);
}

#endif

}  // namespace zemrak::page_hash
