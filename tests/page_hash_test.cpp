#include "machine/page_hash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

#include "machine/replay_session.hpp"
#include "soak/pilot.hpp"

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

TEST(PageHash, BlankPage) {
    EXPECT_EQ(pageHash(Page{}), plainHash(Page{}));
}

TEST(PageHash, RandomPagesOfEveryDensity) {
    std::mt19937 random(7);
    for (const int lit : {1, 2, 9, 100, 3000, 20000, 64000}) {
        Page page{};
        for (int i = 0; i < lit; ++i) {
            page[random() % page.size()] = static_cast<std::uint8_t>(random() % 16);
        }
        EXPECT_EQ(pageHash(page), plainHash(page)) << lit << " pixels lit";
    }
}

// Two lit pixels with every gap from 0 to 70 zeros between them, the first at every offset in a
// block of eight words: the gaps cover every length modulo 8 and 32, within a word, across
// words and across blocks.
TEST(PageHash, RunsOfZerosOfEveryLength) {
    for (int first = 0; first < 64; ++first) {
        for (int gap = 0; gap <= 70; ++gap) {
            Page page{};
            const int at = 320 * 100 + first;
            page[static_cast<std::size_t>(at)] = 9;
            page[static_cast<std::size_t>(at + 1 + gap)] = 6;
            ASSERT_EQ(pageHash(page), plainHash(page)) << "first " << first << " gap " << gap;
        }
    }
}

TEST(PageHash, PixelsAtThePageEnds) {
    Page page{};
    page.front() = 15;
    page.back() = 1;
    EXPECT_EQ(pageHash(page), plainHash(page));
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
        EXPECT_EQ(pageHash(page), plainHash(page)) << lit << " bytes set";
    }
}

// The pages the game shows: the title, and flights steered by the soak's pilot, with their
// hazards, orbs, crashes and text.
TEST(PageHash, RealGamePages) {
    ReplaySession session(12LL * 360000, KeyScript{});
    session.startUp();
    KeyboardBuffer& keyboard = session.game().platform.keyboard;
    for (long long frame = 1; frame <= 3000; ++frame) {
        if (const std::optional<Keystroke> key = soak::pilotKey(session.state())) {
            keyboard.push(*key);
        }
        session.runFrame();
        const Page& page = session.game().platform.display.shownPage();
        ASSERT_EQ(pageHash(page), plainHash(page)) << "frame " << frame;
    }
}

}  // namespace
}  // namespace zemrak
