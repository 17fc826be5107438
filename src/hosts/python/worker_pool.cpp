#include "hosts/python/worker_pool.hpp"

#include <algorithm>
#include <chrono>

namespace zemrak {

namespace {

// How long a worker watches for the next task before it sleeps.
constexpr std::chrono::microseconds spinBeforeSleep{200};
// The items' time, as the caller's own took, for which a worker that takes none is held up.
constexpr int heldUpItems = 2;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::uint64_t endAndNext(std::uint64_t end, std::uint64_t next) {
    return end << 32 | next;
}
std::uint32_t nextOf(std::uint64_t word) {
    return static_cast<std::uint32_t>(word);
}
std::uint32_t endOf(std::uint64_t word) {
    return static_cast<std::uint32_t>(word >> 32);
}

// The fewest threads, up to `threads`, whose longest block is no longer than on all of them.
std::size_t threadsUsed(int threads, std::size_t items) {
    const std::size_t most = std::max<std::size_t>(1, std::min<std::size_t>(threads, items));
    const std::size_t longest = (items + most - 1) / most;
    return longest == 0 ? 1 : (items + longest - 1) / longest;
}

}  // namespace

WorkerPool::WorkerPool(int threads, std::size_t items)
    : blocks_(threadsUsed(threads, items)),
      lastSeen_(blocks_.size()),
      items_(static_cast<std::uint32_t>(items)) {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        blocks_[b].first = static_cast<std::uint32_t>(items * b / blocks_.size());
        blocks_[b].end = static_cast<std::uint32_t>(items * (b + 1) / blocks_.size());
    }
    for (std::size_t block = 1; block < blocks_.size(); ++block) {
        workers_.emplace_back([this, block] { work(block); });
    }
}

WorkerPool::~WorkerPool() {
    stopping_.store(true);
    taskNumber_.fetch_add(1, std::memory_order_seq_cst);
    taskNumber_.notify_all();
    // The jthreads join here.
}

// Whatever is taken belongs to the task that set the block: a thread late from the last task
// takes this one's items, whose task it reads only once it has taken one.
std::uint32_t WorkerPool::takeOwn(Block& block) {
    std::uint32_t taken = 0;
    for (std::uint64_t word = block.endAndNext.fetch_add(1, std::memory_order_acquire);
         nextOf(word) < endOf(word);
         word = block.endAndNext.fetch_add(1, std::memory_order_acquire)) {
        (*task_.load(std::memory_order_relaxed))(nextOf(word));
        ++taken;
    }
    return taken;
}

std::uint32_t WorkerPool::takeFromBack(Block& block, std::uint64_t word) {
    std::uint32_t taken = 0;
    while (nextOf(word) < endOf(word)) {
        const std::uint32_t end = endOf(word);
        if (block.endAndNext.compare_exchange_weak(word, endAndNext(end - 1, nextOf(word)),
                                                   std::memory_order_acquire,
                                                   std::memory_order_relaxed)) {
            (*task_.load(std::memory_order_relaxed))(end - 1);
            ++taken;
            word = block.endAndNext.load(std::memory_order_relaxed);
        }
    }
    return taken;
}

void WorkerPool::takeItems(std::size_t own) {
    const std::uint32_t taken = takeOwn(blocks_[own]);
    // Items of one task only: the task is not done, and the next not set, while any taken
    // here is uncounted.
    if (taken != 0) {
        itemsDone_.fetch_add(taken, std::memory_order_release);
    }
}

std::uint32_t WorkerPool::takeFromHeldUp() {
    std::uint32_t taken = 0;
    for (std::size_t b = 1; b < blocks_.size(); ++b) {
        const std::uint64_t word = blocks_[b].endAndNext.load(std::memory_order_relaxed);
        if (word == lastSeen_[b]) {
            taken += takeFromBack(blocks_[b], word);
        }
        lastSeen_[b] = word;
    }
    return taken;
}

void WorkerPool::run(const std::function<void(std::size_t)>& task) {
    task_.store(&task, std::memory_order_relaxed);
    itemsDone_.store(0, std::memory_order_relaxed);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        // Taking an item acquires this: whoever takes one sees the task and the count above.
        lastSeen_[b] = endAndNext(blocks_[b].end, blocks_[b].first);
        blocks_[b].endAndNext.store(lastSeen_[b], std::memory_order_release);
    }
    if (!workers_.empty()) {
        // A worker about to sleep counts itself a sleeper before it looks at the number a last
        // time, so that either it sees the new number or this sees it.
        taskNumber_.fetch_add(1, std::memory_order_seq_cst);
        if (sleepers_.load(std::memory_order_seq_cst) != 0) {
            taskNumber_.notify_all();
        }
    }
    const auto begin = std::chrono::steady_clock::now();
    std::uint32_t taken = takeOwn(blocks_.front());
    // An item moved to another core costs that core a fetch of all it works on, and its owner
    // the same the next time: only the items of a block whose owner took none for a few
    // items' time are taken, from the back, a worker off its core on a busy machine or asleep.
    const auto patience =
        (std::chrono::steady_clock::now() - begin) * heldUpItems / std::max(taken, 1u);
    for (auto look = std::chrono::steady_clock::now() + patience;
         itemsDone_.load(std::memory_order_acquire) + taken != items_;) {
        if (std::chrono::steady_clock::now() > look) {
            taken += takeFromHeldUp();
            look = std::chrono::steady_clock::now() + patience;
        }
        relax();
    }
}

void WorkerPool::work(std::size_t block) {
    const std::atomic<std::uint64_t>& mine = blocks_[block].endAndNext;
    for (;;) {
        auto spinEnd = std::chrono::steady_clock::now() + spinBeforeSleep;
        for (int round = 0;; ++round) {
            const std::uint64_t word = mine.load(std::memory_order_acquire);
            if (nextOf(word) < endOf(word)) {
                break;
            }
            if (round % 64 == 63) {
                if (stopping_.load(std::memory_order_relaxed)) {
                    return;
                }
                if (std::chrono::steady_clock::now() > spinEnd) {
                    sleep(mine);
                    spinEnd = std::chrono::steady_clock::now() + spinBeforeSleep;
                }
            }
            relax();
        }
        takeItems(block);
    }
}

void WorkerPool::sleep(const std::atomic<std::uint64_t>& mine) {
    // Counted a sleeper before it reads the task number: either the caller that sets the next
    // task sees the count and wakes it, or this sees that task's number, and the block the
    // caller set before it.
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    const std::uint32_t seen = taskNumber_.load(std::memory_order_seq_cst);
    const std::uint64_t word = mine.load(std::memory_order_acquire);
    if (nextOf(word) >= endOf(word) && !stopping_.load()) {
        taskNumber_.wait(seen, std::memory_order_seq_cst);
    }
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace zemrak
