// The page hash alone, on pages the game showed while the long random key script played, with
// the lists of what the display drew on them, by each way of finding it this machine can run.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/machine.hpp"
#include "machine/page_hash.hpp"
#include "machine/page_hash_parts.hpp"
#include "platform/clock.hpp"
#include "random_script.hpp"
#include "world/game.hpp"

namespace zemrak::bench {
namespace {

// Sixteen pages: what the hash reads of them stays in the caches from one turn to the next, as
// a page just drawn does in a real run.
constexpr int shownPages = 16;
constexpr long long framesApart = 997;

struct ShownPage {
    Page page;
    std::vector<PageArea> areas;
    std::vector<std::uint16_t> pixels;
    bool anywhere;

    LitParts lit() const { return {areas, pixels, anywhere}; }
};

const std::vector<ShownPage>& shownPagesOfPlay() {
    static const std::vector<ShownPage> pages = [] {
        std::vector<ShownPage> shown;
        Machine machine(startTimeUnits(12LL * 360000));
        KeyScript::Cursor keys(randomScript());
        for (long long frame = 1; shown.size() < shownPages; ++frame) {
            machine.step(keys.keysFor(frame));
            if (frame % framesApart == 0) {
                const Display& display = machine.game().platform.display;
                const LitParts lit = display.shownLitParts();
                shown.push_back({display.shownPage(),
                                 {lit.areas.begin(), lit.areas.end()},
                                 {lit.pixels.begin(), lit.pixels.end()},
                                 lit.anywhere});
            }
        }
        return shown;
    }();
    return pages;
}

template <class Hash>
void hashPages(benchmark::State& state, Hash hash) {
    const std::vector<ShownPage>& pages = shownPagesOfPlay();
    std::size_t next = 0;
    for (auto _ : state) {
        const ShownPage& shown = pages[next];
        benchmark::DoNotOptimize(hash(shown));
        next = (next + 1) % pages.size();
    }
    // How much of a page the display's lists leave to read, on average.
    double blocks = 0;
    for (const ShownPage& shown : pages) {
        for (const std::uint64_t bits : page_hash::litBlocks(shown.lit())) {
            blocks += std::popcount(bits);
        }
    }
    state.counters["litBlocks"] = blocks / static_cast<double>(pages.size());
}

void pageHashOfShownPages(benchmark::State& state) {
    hashPages(state, [](const ShownPage& shown) { return pageHash(shown.page, shown.lit()); });
}
BENCHMARK(pageHashOfShownPages);

// Which blocks the display's lists mark, alone: the first step of either way.
void litBlocksOfShownPages(benchmark::State& state) {
    hashPages(state, [](const ShownPage& shown) { return page_hash::litBlocks(shown.lit()); });
}
BENCHMARK(litBlocksOfShownPages);

void pageHashByWords(benchmark::State& state) {
    hashPages(state, [](const ShownPage& shown) {
        return page_hash::hashByWords(shown.page, page_hash::litBlocks(shown.lit()));
    });
}
BENCHMARK(pageHashByWords);

void pageHashByPlanes(benchmark::State& state) {
    if (!page_hash::wideLanesAvailable()) {
        state.SkipWithError("this machine lacks the vector instructions of the planes");
        return;
    }
    hashPages(state, [](const ShownPage& shown) {
        return page_hash::hashByPlanes(shown.page, page_hash::litBlocks(shown.lit()));
    });
}
BENCHMARK(pageHashByPlanes);

}  // namespace
}  // namespace zemrak::bench
