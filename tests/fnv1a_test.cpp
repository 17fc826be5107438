/*
 * Checks the 64-bit FNV-1a hash of a byte span against known results and against a plain
 * byte-by-byte loop.
 */
#include "machine/fnv1a.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace zemrak {
namespace {

std::uint64_t hashOf(std::string_view text) {
    return fnv1a64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(Fnv1a64, MatchesThePublishedTestVectors) {
    EXPECT_EQ(hashOf(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(hashOf("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(hashOf("foobar"), 0x85944171f73967e8ULL);
}

// A zero byte leaves the exclusive-or as it is and so only multiplies the hash by the prime; a run
// of them amounts to one multiplication by a power of it.
TEST(Fnv1a64, SkipsRunsOfZerosWithoutChangingTheHash) {
    // The byte-by-byte definition, for pages as sparse as the game's and denser.
    const auto plain = [](const std::vector<std::uint8_t>& bytes) {
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        for (const std::uint8_t byte : bytes) {
            hash = (hash ^ byte) * 0x100000001b3ULL;
        }
        return hash;
    };
    std::mt19937 random(1);
    for (const int lit : {0, 1, 7, 300, 5000, 64000}) {
        // The lengths vary between 64000 and 64008 bytes: 7 lit gives 64007.
        std::vector<std::uint8_t> page(64000 + lit % 13, 0);
        for (int i = 0; i < lit; ++i) {
            page[random() % page.size()] = static_cast<std::uint8_t>(random() % 16);
        }
        EXPECT_EQ(fnv1a64(page), plain(page)) << lit << " pixels lit";
    }
}

}  // namespace
}  // namespace zemrak
