#include "machine/page_hash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "machine/machine.hpp"
#include "machine/page_hash_parts.hpp"
#include "platform/clock.hpp"
#include "soak/pilot.hpp"
#include "world/game.hpp"

namespace zemrak {
namespace {

// The definition, one byte after another.
std::uint64_t plainHash(const Page& page) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t byte : page) {
        hash = (hash ^ byte) * 0x100000001b3ULL;
    }
    return hash;
}

// Pages made here are read whole.
const LitParts anywhere{{}, {}, true};

// The hash as each way of finding it gives it, named: the one the machine uses, and both ways
// on their own where this machine can run them.
std::vector<std::pair<const char*, std::uint64_t>> hashes(const Page& page, const LitParts& lit) {
    const page_hash::LitBlocks blocks = page_hash::litBlocks(lit);
    std::vector<std::pair<const char*, std::uint64_t>> found{
        {"pageHash", pageHash(page, lit)}, {"by words", page_hash::hashByWords(page, blocks)}};
    if (page_hash::wideLanesAvailable()) {
        found.emplace_back("by planes", page_hash::hashByPlanes(page, blocks));
    }
    return found;
}

// Every way agrees with the definition.
::testing::AssertionResult hashedRight(const Page& page, const LitParts& lit) {
    const std::uint64_t expected = plainHash(page);
    for (const auto& [way, value] : hashes(page, lit)) {
        if (value != expected) {
            return ::testing::AssertionFailure()
                   << way << " gives " << std::hex << value << ", not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PageHash, BlankPage) {
    EXPECT_TRUE(hashedRight(Page{}, anywhere));
    EXPECT_TRUE(hashedRight(Page{}, LitParts{}));
}

TEST(PageHash, RandomPagesOfEveryDensity) {
    std::mt19937 random(7);
    for (const int lit : {1, 2, 9, 100, 3000, 20000, 64000}) {
        Page page{};
        for (int i = 0; i < lit; ++i) {
            page[random() % page.size()] = static_cast<std::uint8_t>(random() % 16);
        }
        EXPECT_TRUE(hashedRight(page, anywhere)) << lit << " pixels lit";
    }
}

// Two lit pixels with every gap from 0 to 70 zeros between them, the first at every offset in a
// block of eight words (3 steps through every offset in a word): the gaps cover every length modulo
// 8 and 32, within a word, across words and across blocks.
TEST(PageHash, RunsOfZerosOfEveryLength) {
    for (int first = 0; first < 64; first += 3) {
        for (int gap = 0; gap <= 70; ++gap) {
            Page page{};
            const int at = 320 * 100 + first;
            const std::array<std::uint16_t, 2> pixels{static_cast<std::uint16_t>(at),
                                                      static_cast<std::uint16_t>(at + 1 + gap)};
            page[pixels[0]] = 9;
            page[pixels[1]] = 6;
            ASSERT_TRUE(hashedRight(page, anywhere)) << "first " << first << " gap " << gap;
            ASSERT_TRUE(hashedRight(page, LitParts{{}, pixels}))
                << "first " << first << " gap " << gap << ", the pixels listed";
        }
    }
}

TEST(PageHash, PixelsAtThePageEnds) {
    Page page{};
    page.front() = 15;
    page.back() = 1;
    EXPECT_TRUE(hashedRight(page, anywhere));
    const std::array<std::uint16_t, 2> pixels{0, 63999};
    EXPECT_TRUE(hashedRight(page, LitParts{{}, pixels}));
}

// Not the game's pages, but still hashed right.
TEST(PageHash, BytesOf16AndMore) {
    std::mt19937 random(3);
    for (const int lit : {1, 500, 64000}) {
        Page page{};
        for (int i = 0; i < lit; ++i) {
            page[random() % page.size()] = static_cast<std::uint8_t>(random());
        }
        page[random() % page.size()] = 0xF0;
        EXPECT_TRUE(hashedRight(page, anywhere)) << lit << " bytes set";
    }
    // Each bit above the colours' four alone, among colours, at eight places: a byte of 16 read
    // as a colour gives the right hash for some hashes before it.
    for (const int high : {16, 32, 64, 128}) {
        for (int at = 20000; at < 20008; ++at) {
            Page page{};
            page[100] = 7;
            page[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(high);
            page[20010] = 15;
            EXPECT_TRUE(hashedRight(page, anywhere)) << "a byte of " << high << " at " << at;
        }
    }
}

// What the display drew, where its lists of drawn areas and pixels hold it and where they
// overflow.
TEST(PageHash, DrawnPages) {
    for (const int pixels : {0, 3, 2000}) {
        Display display;
        display.clear();
        display.setTextColour(14);
        display.setCursor(25, 33);
        display.print("ZEMRAK!!");  // the last cells of the last row
        display.setCursor(3, 1);
        display.print("A");
        for (int i = 0; i < pixels; ++i) {
            display.setPixel(static_cast<float>(i * 7 % 320), static_cast<float>(i % 200),
                             1 + i % 15);
        }
        display.show();
        ASSERT_TRUE(hashedRight(display.shownPage(), display.shownLitParts()))
            << pixels << " pixels";
    }
}

// An area unlike any the display notes is no reason to miss a pixel.
TEST(PageHash, AreasPastTheRowsEnd) {
    Page page{};
    page[321] = 5;
    page[63999] = 3;
    const std::array<PageArea, 1> pastTheEnd{{{310, 20, 1}}};
    EXPECT_TRUE(hashedRight(page, LitParts{pastTheEnd, {}}));
    const std::array<PageArea, 1> pastTheBottom{{{63999 - 320, 1, 3}}};
    EXPECT_TRUE(hashedRight(page, LitParts{pastTheBottom, {}}));
}

// A listed pixel past the page's end, which the display never lists, is taken as the whole
// page too: neither a pixel missed elsewhere nor a read past the page.
TEST(PageHash, PixelsPastThePageEnd) {
    Page page{};
    page[100] = 7;
    page[63999] = 2;
    for (const std::uint16_t past : {std::uint16_t{64000}, std::uint16_t{65535}}) {
        const std::vector<std::uint16_t> pixels{63999, past, 5};
        const LitParts lit{{}, pixels};
        EXPECT_EQ(page_hash::litBlocks(lit), page_hash::litBlocks(LitParts{{}, {}, true})) << past;
        EXPECT_TRUE(hashedRight(page, lit)) << past;
    }
}

// The blocks marked for areas and pixels are exactly those their pixels fall in, wherever they
// lie against the blocks, the rows and the words of bits: found here one pixel at a time.
TEST(PageHash, LitBlocksOfAreasAndPixels) {
    const std::vector<PageArea> areas{
        {0, 1, 1},                  // the first pixel
        {63, 2, 1},                 // two pixels on either side of a block's edge
        {320 - 1, 1, 200},          // the last column, down the whole page
        {320 * 12 + 256, 64, 1},    // one whole block, the last of a row
        {320 * 12 + 1, 318, 3},     // all the blocks of three rows but their ends
        {320 * 40 + 200, 120, 13},  // from within a row's fourth block to the row's end
        {320 * 61 + 100, 5, 40},    // rows whose blocks cross from one word of bits to the next
        {320 * 199 + 300, 20, 1},   // the end of the page
    };
    const std::vector<std::uint16_t> pixels{64, 319, 320, 4095, 4096, 8191, 63999};
    for (std::size_t each = 0; each <= areas.size(); ++each) {
        // Each area alone, then all of them with the pixels.
        const std::vector<PageArea> listed =
            each < areas.size() ? std::vector<PageArea>{areas[each]} : areas;
        const std::vector<std::uint16_t> listedPixels =
            each < areas.size() ? std::vector<std::uint16_t>{} : pixels;
        page_hash::LitBlocks expected{};
        Page page{};
        const auto mark = [&](int offset) {
            const int block = offset / 64;
            expected[static_cast<std::size_t>(block / 64)] |= 1ULL << (block % 64);
            page[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(1 + offset % 15);
        };
        for (const PageArea& area : listed) {
            for (int row = 0; row < area.rows; ++row) {
                for (int column = 0; column < area.width; ++column) {
                    mark(area.offset + row * 320 + column);
                }
            }
        }
        for (const std::uint16_t offset : listedPixels) {
            mark(offset);
        }
        const LitParts lit{listed, listedPixels};
        EXPECT_EQ(page_hash::litBlocks(lit), expected) << "case " << each;
        EXPECT_TRUE(hashedRight(page, lit)) << "case " << each;
    }
}

// Lit words in every number around the eights that are worked on together, in colours 14 and
// 15, whose chain steps carry through every bit, and each word with a blank one after it.
TEST(PageHash, LitWordsAroundEveryEight) {
    for (const int words : {1, 7, 8, 9, 63, 64, 65, 127, 128, 129, 511, 512, 513, 4000}) {
        for (const bool spaced : {false, true}) {
            Page page{};
            std::vector<PageArea> areas;
            for (int word = 0; word < words; ++word) {
                const int offset = (spaced ? 2 : 1) * word * 8;
                for (int byte = 0; byte < 8; ++byte) {
                    page[static_cast<std::size_t>(offset + byte)] =
                        (word + byte) % 3 == 0 ? 14 : 15;
                }
                areas.push_back({offset, 8, 1});
            }
            EXPECT_TRUE(hashedRight(page, LitParts{areas, {}}))
                << words << " words" << (spaced ? ", spaced" : "");
        }
    }
}

// A byte of 16 in a block the lists name, not only on a page read whole.
TEST(PageHash, ByteOf16AmongListedPixels) {
    Page page{};
    page[5000] = 9;
    page[5001] = 16;
    const std::array<std::uint16_t, 2> pixels{5000, 5001};
    EXPECT_TRUE(hashedRight(page, LitParts{{}, pixels}));
}

// The pages the game shows: the title, and flights steered by the soak's pilot, with their
// hazards, orbs, crashes and text.
TEST(PageHash, RealGamePages) {
    Machine machine(startTimeUnits(12LL * 360000));
    for (long long frame = 1; frame <= 3000; ++frame) {
        const std::optional<Keystroke> key = soak::pilotKey(machine.state());
        machine.step(key ? std::span(&*key, 1) : std::span<const Keystroke>{});
        const Display& display = machine.game().platform.display;
        ASSERT_TRUE(hashedRight(display.shownPage(), display.shownLitParts())) << "frame " << frame;
    }
}

}  // namespace
}  // namespace zemrak
