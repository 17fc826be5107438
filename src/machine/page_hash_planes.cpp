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
// Eight zero bytes leave l as it was, so these blocks are the page's lit words alone, packed
// eight to a block in page order: the chain meets each of them as it would on the page. With
// the m_j known, d_j = m_j - l_j are the terms the hash needs, summed eight words to a vector.

namespace zemrak::page_hash {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)

namespace {

constexpr unsigned lowBitsAtStart = offsetBasis & 15;
constexpr int planes = 4;
constexpr int batchBlocks = 8;
constexpr int paddedBlocks = pageBlocks + batchBlocks;
constexpr int batchWords = batchBlocks * blockWords;
constexpr int paddedWords = pageWords + batchWords;
constexpr std::size_t prefetchBlocks = 8;

// prime^(8 - j): what byte j of a word adds to the word's sum, for d_j = 1.
constexpr std::array<std::uint64_t, wordBytes> bytePowers = [] {
    std::array<std::uint64_t, wordBytes> powers{};
    for (int j = 0; j < wordBytes; ++j) {
        powers[static_cast<std::size_t>(j)] = primePower(wordBytes - j);
    }
    return powers;
}();

// prime^(bytes after block k), and prime^(bytes after word w within a block): what a word's
// sum is worth at the page's end is their product.
constexpr std::array<std::uint64_t, pageBlocks> blockWeights = [] {
    std::array<std::uint64_t, pageBlocks> weights{};
    for (std::size_t k = 0; k < weights.size(); ++k) {
        weights[k] = wordWeights[(k + 1) * blockWords - 1];
    }
    return weights;
}();
constexpr std::array<std::uint64_t, blockWords> weightsInBlock = [] {
    std::array<std::uint64_t, blockWords> weights{};
    for (std::size_t w = 0; w < weights.size(); ++w) {
        weights[w] = wordWeights[pageWords - blockWords + w];
    }
    return weights;
}();

}  // namespace

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2,gfni,vpclmulqdq,bmi2")

namespace {

using Bytes = char __attribute__((vector_size(64)));
using Halves = short __attribute__((vector_size(64)));
using Words = long long __attribute__((vector_size(64)));
// The hash's sums and products wrap around modulo 2^64, which only unsigned lanes may do.
using WrappingWords = unsigned long long __attribute__((vector_size(64)));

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

// Only the words of `words` that `kept` names, over those at `at`.
void storeFirst(std::uint64_t* at, Words words, std::uint8_t kept) {
    __builtin_ia32_storedqudi512_mask(reinterpret_cast<long long*>(at), words, kept);
}

// Bit j of the result is whether byte j has any bit of `bits`.
std::uint64_t bytesWith(Bytes bytes, char bits) {
    return __builtin_ia32_ptestmb512(bytes, Bytes{} + bits, ~0ULL);
}
// Bit w of the result is whether word w is other than 0.
std::uint8_t wordsWithBits(Words words) {
    return __builtin_ia32_ptestmq512(words, words, 0xFF);
}
Words compressed(Words words, std::uint8_t kept) {
    return __builtin_ia32_compressdi512_mask(words, Words{}, kept);
}
Halves compressed(Halves halves, std::uint32_t kept) {
    return __builtin_ia32_compresshi512_mask(halves, Halves{}, kept);
}
// Byte i of each word is 1 << i.
Bytes units() {
    Bytes units;
    for (int i = 0; i < 64; ++i) {
        units[i] = static_cast<char>(1 << (i % 8));
    }
    return units;
}

// Words 0 to 3 of the result are planes 0 to 3 of `first`, words 4 to 7 those of `second`
// (bit j of plane t is bit t of byte j). The affine map by the matrix whose row 7 - k is byte
// k of word w takes bit t of each of its bytes into byte t of word w; the planes' bytes are
// then gathered from the words.
Bytes transposedWords(Bytes block) {
    const Bytes rows = __builtin_shufflevector(
        block, block, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 23, 22, 21, 20, 19, 18,
        17, 16, 31, 30, 29, 28, 27, 26, 25, 24, 39, 38, 37, 36, 35, 34, 33, 32, 47, 46, 45, 44, 43,
        42, 41, 40, 55, 54, 53, 52, 51, 50, 49, 48, 63, 62, 61, 60, 59, 58, 57, 56);
    return __builtin_ia32_vgf2p8affineqb_v64qi(units(), rows, 0);
}
Words recordsOfBlocks(Bytes first, Bytes second) {
    const Bytes a = transposedWords(first);
    const Bytes b = transposedWords(second);
    return reinterpret_cast<Words>(__builtin_shufflevector(
        a, b, 0, 8, 16, 24, 32, 40, 48, 56, 1, 9, 17, 25, 33, 41, 49, 57, 2, 10, 18, 26, 34, 42, 50,
        58, 3, 11, 19, 27, 35, 43, 51, 59, 64, 72, 80, 88, 96, 104, 112, 120, 65, 73, 81, 89, 97,
        105, 113, 121, 66, 74, 82, 90, 98, 106, 114, 122, 67, 75, 83, 91, 99, 107, 115, 123));
}

// Byte 8w + i of the result has bit t of byte w of plane t for each t, where `records` holds
// planes 0 to 3 of a block as words 0 to 3 (`half` 0) or 4 to 7 (`half` 1): the planes turned
// back into bytes. An affine map of each byte i (the unit 1 << i) by the 8 x 8 bit matrix of
// its word, whose row 7 - t is byte w of plane t, takes that bit of each row.
Bytes bytesOfPlanes(Bytes records, std::size_t half) {
    const Bytes rows =
        half == 0 ? __builtin_shufflevector(records, Bytes{}, 64, 64, 64, 64, 24, 16, 8, 0, 64, 64,
                                            64, 64, 25, 17, 9, 1, 64, 64, 64, 64, 26, 18, 10, 2, 64,
                                            64, 64, 64, 27, 19, 11, 3, 64, 64, 64, 64, 28, 20, 12,
                                            4, 64, 64, 64, 64, 29, 21, 13, 5, 64, 64, 64, 64, 30,
                                            22, 14, 6, 64, 64, 64, 64, 31, 23, 15, 7)
                  : __builtin_shufflevector(records, Bytes{}, 64, 64, 64, 64, 56, 48, 40, 32, 64,
                                            64, 64, 64, 57, 49, 41, 33, 64, 64, 64, 64, 58, 50, 42,
                                            34, 64, 64, 64, 64, 59, 51, 43, 35, 64, 64, 64, 64, 60,
                                            52, 44, 36, 64, 64, 64, 64, 61, 53, 45, 37, 64, 64, 64,
                                            64, 62, 54, 46, 38, 64, 64, 64, 64, 63, 55, 47, 39);
    return __builtin_ia32_vgf2p8affineqb_v64qi(units(), rows, 0);
}

// Bit j of each word: the exclusive-or of its bits 0 to j (a carry-less product with ~0).
Words prefixXor(Words words) {
    const Words ones = Words{} - 1;
    const Words low = __builtin_ia32_vpclmulqdq_v8di(words, ones, 0x00);
    const Words high = __builtin_ia32_vpclmulqdq_v8di(words, ones, 0x01);
    return __builtin_shufflevector(low, high, 0, 8, 2, 10, 4, 12, 6, 14);
}

// The page's numbers of the blocks `lit` names, in page order; returns their count.
std::size_t listBlocks(const LitBlocks& lit, std::uint16_t* blocks) {
    Halves firstBlocks;
    for (int i = 0; i < 32; ++i) {
        firstBlocks[i] = static_cast<short>(i);
    }
    std::size_t count = 0;
    for (std::size_t word = 0; word < lit.size(); ++word) {
        const std::uint64_t bits = lit[word];
        const Halves first = firstBlocks + static_cast<short>(word * 64);
        store(blocks + count, compressed(first, static_cast<std::uint32_t>(bits)));
        count += static_cast<std::size_t>(std::popcount(static_cast<std::uint32_t>(bits)));
        store(blocks + count, compressed(first + 32, static_cast<std::uint32_t>(bits >> 32)));
        count += static_cast<std::size_t>(std::popcount(static_cast<std::uint32_t>(bits >> 32)));
    }
    return count;
}

// Lane i of the result is lane i - lanes of `words`, 0 for the first `lanes`.
Words laterLane(Words words, int lanes) {
    switch (lanes) {
        case 1:
            return __builtin_shufflevector(Words{}, words, 0, 8, 9, 10, 11, 12, 13, 14);
        case 2:
            return __builtin_shufflevector(Words{}, words, 0, 0, 8, 9, 10, 11, 12, 13);
        default:
            return __builtin_shufflevector(Words{}, words, 0, 0, 0, 0, 8, 9, 10, 11);
    }
}
// Lane i of the result: the exclusive-or of lanes 0 to i.
Words lanePrefixXor(Words words) {
    words ^= laterLane(words, 1);
    words ^= laterLane(words, 2);
    return words ^ laterLane(words, 4);
}

// Four vectors of two blocks' four planes each, as four vectors of one plane of eight blocks,
// and back.
std::array<Words, planes> planesOfRecords(Words blocks01, Words blocks23, Words blocks45,
                                          Words blocks67) {
    const Words low03 = __builtin_shufflevector(blocks01, blocks23, 0, 4, 8, 12, 1, 5, 9, 13);
    const Words high03 = __builtin_shufflevector(blocks01, blocks23, 2, 6, 10, 14, 3, 7, 11, 15);
    const Words low47 = __builtin_shufflevector(blocks45, blocks67, 0, 4, 8, 12, 1, 5, 9, 13);
    const Words high47 = __builtin_shufflevector(blocks45, blocks67, 2, 6, 10, 14, 3, 7, 11, 15);
    return {__builtin_shufflevector(low03, low47, 0, 1, 2, 3, 8, 9, 10, 11),
            __builtin_shufflevector(low03, low47, 4, 5, 6, 7, 12, 13, 14, 15),
            __builtin_shufflevector(high03, high47, 0, 1, 2, 3, 8, 9, 10, 11),
            __builtin_shufflevector(high03, high47, 4, 5, 6, 7, 12, 13, 14, 15)};
}
std::array<Words, planes> recordsOfPlanes(Words m0, Words m1, Words m2, Words m3) {
    const Words low01 = __builtin_shufflevector(m0, m1, 0, 8, 1, 9, 2, 10, 3, 11);
    const Words high01 = __builtin_shufflevector(m0, m1, 4, 12, 5, 13, 6, 14, 7, 15);
    const Words low23 = __builtin_shufflevector(m2, m3, 0, 8, 1, 9, 2, 10, 3, 11);
    const Words high23 = __builtin_shufflevector(m2, m3, 4, 12, 5, 13, 6, 14, 7, 15);
    return {__builtin_shufflevector(low01, low23, 0, 1, 8, 9, 2, 3, 10, 11),
            __builtin_shufflevector(low01, low23, 4, 5, 12, 13, 6, 7, 14, 15),
            __builtin_shufflevector(high01, high23, 0, 1, 8, 9, 2, 3, 10, 11),
            __builtin_shufflevector(high01, high23, 4, 5, 12, 13, 6, 7, 14, 15)};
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
    const std::size_t count = listBlocks(lit, blocks.data());
    // The blocks fetched ahead of the last ones are the first block.
    std::fill_n(blocks.begin() + static_cast<std::ptrdiff_t>(count), prefetchBlocks, 0);
    const std::uint8_t* bytes = page.data();

    // The lit words of the listed blocks side by side, in page order, with what each is worth
    // at the page's end.
    alignas(64) std::array<std::uint64_t, paddedWords> words;
    alignas(64) std::array<std::uint64_t, paddedWords> weights;
    WrappingWords inBlock;
    std::memcpy(&inBlock, weightsInBlock.data(), sizeof inBlock);
    std::size_t litCount = 0;
    Words highBits{};
    for (std::size_t at = 0; at < count; ++at) {
        // The listed blocks are spread over the page, where no prefetcher would guess them.
        __builtin_prefetch(bytes + std::size_t{blocks[at + prefetchBlocks]} * blockBytes);
        const std::size_t block = blocks[at];
        const Words contents = loadWords(bytes + block * blockBytes);
        highBits |= contents;
        const std::uint8_t litWords = wordsWithBits(contents);
        const int lit = std::popcount(litWords);
        const auto firstLanes = static_cast<std::uint8_t>((1U << lit) - 1);
        storeFirst(&words[litCount], compressed(contents, litWords), firstLanes);
        const WrappingWords weighted =
            inBlock * static_cast<unsigned long long>(blockWeights[block]);
        storeFirst(&weights[litCount], compressed(reinterpret_cast<Words>(weighted), litWords),
                   firstLanes);
        litCount += static_cast<std::size_t>(lit);
    }
    if (bytesWith(reinterpret_cast<Bytes>(highBits), static_cast<char>(0xF0)) != 0) {
        return fnv1a64(page);
    }
    // The last batch ends in blank words, which change neither the chain nor the sum.
    const int batches = (static_cast<int>(litCount) + batchWords - 1) / batchWords;
    for (int at = static_cast<int>(litCount); at < batches * batchWords; at += blockWords) {
        store(&words[static_cast<std::size_t>(at)], Words{});
        store(&weights[static_cast<std::size_t>(at)], Words{});
    }

    // Each plane of eight blocks of lit words side by side; there they become M_t.
    alignas(64) std::array<std::array<std::uint64_t, paddedWords / blockWords>, planes> plane;
    for (int batch = 0; batch < batches; ++batch) {
        const std::size_t first = static_cast<std::size_t>(batch) * batchWords;
        std::array<Bytes, batchBlocks> b;
        for (std::size_t i = 0; i < batchBlocks; ++i) {
            b[i] = loadBytes(&words[first + i * blockWords]);
        }
        const std::array<Words, planes> planesOfBatch =
            planesOfRecords(recordsOfBlocks(b[0], b[1]), recordsOfBlocks(b[2], b[3]),
                            recordsOfBlocks(b[4], b[5]), recordsOfBlocks(b[6], b[7]));
        for (std::size_t t = 0; t < planes; ++t) {
            store(&plane[t][first / blockWords], planesOfBatch[t]);
        }
    }

    // Plane by plane, eight blocks at a time: bit t at each block's start is bit t at the
    // start of the eight and the flips of the blocks before it among them. Only that bit
    // passes from one eight to the next, so the eights of a plane overlap in the machine.
    for (int t = 0; t < planes; ++t) {
        Words atStart = Words{} - (lowBitsAtStart >> t & 1);
        for (int batch = 0; batch < batches; ++batch) {
            std::array<Words, planes> m;
            const std::size_t at = static_cast<std::size_t>(batch) * batchBlocks;
            for (int below = 0; below < t; ++below) {
                m[static_cast<std::size_t>(below)] =
                    loadWords(&plane[static_cast<std::size_t>(below)][at]);
            }
            const Words carried = carriedInto(t, m);
            const Words sums =
                prefixXor(loadWords(&plane[static_cast<std::size_t>(t)][at]) ^ (carried << 1));
            const Words flipsUpTo = lanePrefixXor((sums ^ carried) >> 63);
            store(&plane[static_cast<std::size_t>(t)][at],
                  sums ^ laterLane(flipsUpTo, 1) ^ atStart);
            atStart ^= __builtin_shufflevector(flipsUpTo, flipsUpTo, 7, 7, 7, 7, 7, 7, 7, 7);
        }
    }

    // The M_t of each block turned back into its bytes m_j, and its terms d_j = m_j - l_j in
    // the place of its words.
    for (int batch = 0; batch < batches; ++batch) {
        const std::size_t first = static_cast<std::size_t>(batch) * batchWords;
        const std::size_t at = first / blockWords;
        const std::array<Words, planes> records =
            recordsOfPlanes(loadWords(&plane[0][at]), loadWords(&plane[1][at]),
                            loadWords(&plane[2][at]), loadWords(&plane[3][at]));
#pragma GCC unroll 8
        for (std::size_t i = 0; i < batchBlocks; ++i) {
            const Bytes mixed = bytesOfPlanes(reinterpret_cast<Bytes>(records[i / 2]), i % 2);
            const Bytes b = loadBytes(&words[first + i * blockWords]);
            store(&words[first + i * blockWords], mixed - (mixed ^ b));
        }
    }

    // The terms d_j of the words, each with its weight, summed eight words to a vector.
    WrappingWords total{};
    for (int at = 0; at < batches * batchWords; at += blockWords) {
        const Words d = loadWords(&words[static_cast<std::size_t>(at)]);
        WrappingWords sum{};
#pragma GCC unroll 8
        for (int j = 0; j < wordBytes; ++j) {
            const Words dj = (d << (56 - 8 * j)) >> 56;
            sum += reinterpret_cast<WrappingWords>(dj) *
                   static_cast<unsigned long long>(bytePowers[static_cast<std::size_t>(j)]);
        }
        total += sum *
                 reinterpret_cast<WrappingWords>(loadWords(&weights[static_cast<std::size_t>(at)]));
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
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
        __builtin_cpu_supports("gfni") && __builtin_cpu_supports("vpclmulqdq") &&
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
