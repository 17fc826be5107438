// The pool under VectorEnv: every item once a task, whatever the threads' timing, and a task
// done only when all its items are, whoever ran them.
#include "hosts/python/worker_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace zemrak {
namespace {

struct RunCounts {
    explicit RunCounts(std::size_t items) : counts(items) {}
    std::vector<std::atomic<int>> counts;
};

void busyFor(std::chrono::microseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
    }
}

TEST(WorkerPool, RunsEveryItemOnceATaskAndReturnsWhenAllHaveRun) {
    struct Case {
        int threads;
        std::size_t items;
    };
    for (const Case c : {Case{1, 5}, Case{4, 4}, Case{4, 64}, Case{8, 64}, Case{3, 100}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.items << " items");
        WorkerPool pool(c.threads, c.items);
        RunCounts runs(c.items);
        int task = 0;
        // Items that take very different times, so that the caller takes from the others:
        // which items are slow moves from task to task.
        const std::function<void(std::size_t)> count = [&](std::size_t i) {
            if ((static_cast<std::size_t>(task) + i) % 13 == 0) {
                busyFor(std::chrono::microseconds(20));
            }
            runs.counts[i].fetch_add(1);
        };
        for (task = 1; task <= 2000; ++task) {
            pool.run(count);
            for (std::size_t i = 0; i < c.items; ++i) {
                ASSERT_EQ(runs.counts[i].load(), task) << "item " << i;
            }
        }
    }
}

// An owner held up in an item, as a worker off its core on a busy machine: the caller takes
// the items of its block not yet begun, and the task is not held up for them. The owner of
// the second block is held in item 4 until item 7, at the end of its block, has run.
TEST(WorkerPool, TheCallerTakesTheBlockOfAThreadHeldUpInAnItem) {
    constexpr std::size_t items = 12;
    WorkerPool pool(3, items);
    RunCounts runs(items);
    std::atomic<int> task{0};
    std::atomic<int> heldTask{-1};
    const std::function<void(std::size_t)> count = [&](std::size_t i) {
        runs.counts[i].fetch_add(1);
        if (task.load() != heldTask.load()) {
            return;
        }
        if (i == 4) {
            while (runs.counts[7].load() < task.load()) {
                std::this_thread::yield();
            }
        } else if (i < 4 || i >= 8) {
            // The other blocks take long enough for the owner of the second to begin.
            busyFor(std::chrono::microseconds(50));
        }
    };
    // The workers are awake and watching by the tasks held up.
    for (task = 1; task <= 400; ++task) {
        if (task % 20 == 0) {
            heldTask = task.load();
        }
        pool.run(count);
    }
    for (std::size_t i = 0; i < items; ++i) {
        EXPECT_EQ(runs.counts[i].load(), 400) << "item " << i;
    }
}

// A thread whose items take 25 times as long, as on a core shared with other work: items move
// from its block to the others'. The caller is that thread here, and the workers' blocks, of
// 4 items at first, are seen to grow: a worker runs only its own block's items, while the
// caller also runs those of a worker held up off its core, for milliseconds on a busy machine.
TEST(WorkerPool, ItemsMoveFromAThreadThatRunsSlower) {
    constexpr std::size_t items = 12;
    WorkerPool pool(3, items);
    const std::thread::id caller = std::this_thread::get_id();
    std::array<std::atomic<std::thread::id>, 2> workers{};
    std::array<std::atomic<int>, 2> workersItems{};
    const std::function<void(std::size_t)> run = [&](std::size_t) {
        const std::thread::id self = std::this_thread::get_id();
        if (self == caller) {
            busyFor(std::chrono::microseconds(100));
            return;
        }
        for (std::size_t w = 0;; w = (w + 1) % workers.size()) {
            std::thread::id none{};
            if (workers[w].load() == self || workers[w].compare_exchange_strong(none, self)) {
                ++workersItems[w];
                break;
            }
        }
        busyFor(std::chrono::microseconds(4));
    };
    for (int task = 0; task < 300; ++task) {
        pool.run(run);
    }
    int most = 0;
    for (int task = 0; task < 100; ++task) {
        for (std::atomic<int>& count : workersItems) {
            count = 0;
        }
        pool.run(run);
        for (const std::atomic<int>& count : workersItems) {
            most = std::max(most, count.load());
        }
    }
    // 11 items between two workers, as the caller keeps one at least.
    EXPECT_GE(most, 5);
}

}  // namespace
}  // namespace zemrak
