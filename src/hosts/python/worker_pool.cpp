#include "hosts/python/worker_pool.hpp"

#include <algorithm>
#include <chrono>

namespace zemrak {

namespace {

// How long a worker watches for the next task before it sleeps.
constexpr std::chrono::microseconds spinBeforeSleep{200};
// The items' time, as the caller's own took, for which a worker that takes none is held up.
constexpr int heldUpItems = 2;
// How often a block may gain or lose an item, in tasks, and by how much the longest block
// must then shorten: a moved item is cold on its new core for a task or two, and the
// threads' speeds, set by what else their cores run, change over thousands of tasks.
constexpr std::uint64_t tasksBetweenMoves = 16;
constexpr double leastGain = 0.9;
// Each task's time an item counts for this share of a thread's estimate; one held up far
// longer counts as only this many times the estimate.
constexpr double newTimeShare = 1.0 / 8;
constexpr double longestCounted = 4;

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

// The owner's, after its part of a task: its time an item, smoothed over tasks.
void noteItemTime(double& estimate, std::chrono::steady_clock::duration busy, std::uint32_t taken) {
    const double time = std::chrono::duration<double, std::nano>(busy).count() / taken;
    estimate = estimate == 0 ? time
                             : estimate + (std::min(time, estimate * longestCounted) - estimate) *
                                              newTimeShare;
}

}  // namespace

WorkerPool::WorkerPool(int threads, std::size_t items)
    : blocks_(std::max<std::size_t>(1, std::min<std::size_t>(threads, items))),
      order_(items),
      lastSeen_(blocks_.size()),
      items_(static_cast<std::uint32_t>(items)) {
    for (std::size_t i = 0; i < items; ++i) {
        order_[i] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        blocks_[b].first = static_cast<std::uint32_t>(items * b / blocks_.size());
        blocks_[b].end = static_cast<std::uint32_t>(items * (b + 1) / blocks_.size());
    }
    for (std::size_t block = 1; block < blocks_.size(); ++block) {
        workers_.emplace_back([this, block] { work(block); });
    }
}

WorkerPool::~WorkerPool() {
    stopping_.store(true, std::memory_order_relaxed);
    taskNumber_.fetch_add(1, std::memory_order_release);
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
        (*task_.load(std::memory_order_relaxed))(order_[nextOf(word)]);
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
            (*task_.load(std::memory_order_relaxed))(order_[end - 1]);
            ++taken;
            word = block.endAndNext.load(std::memory_order_relaxed);
        }
    }
    return taken;
}

void WorkerPool::takeItems(std::size_t own) {
    Block& block = blocks_[own];
    const auto begin = std::chrono::steady_clock::now();
    const std::uint32_t taken = takeOwn(block);
    // Items of one task only: the task is not done, and the next not set, while any taken
    // here is uncounted; nor does the caller read the time an item before.
    if (taken != 0) {
        noteItemTime(block.itemNanoseconds, std::chrono::steady_clock::now() - begin, taken);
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
    if (task_.load(std::memory_order_relaxed) != &task) {
        task_.store(&task, std::memory_order_relaxed);
    }
    itemsDone_.store(0, std::memory_order_relaxed);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        // Taking an item acquires this: whoever takes one sees the task and the count above.
        lastSeen_[b] = endAndNext(blocks_[b].end, blocks_[b].first);
        blocks_[b].endAndNext.store(lastSeen_[b], std::memory_order_release);
    }
    const auto begin = std::chrono::steady_clock::now();
    std::uint32_t taken = takeOwn(blocks_.front());
    const auto busy = std::chrono::steady_clock::now() - begin;
    if (taken != 0) {
        noteItemTime(blocks_.front().itemNanoseconds, busy, taken);
    }
    if (!workers_.empty()) {
        wakeSleepers();
    }
    // An item moved to another core costs that core a fetch of all it works on, and its owner
    // the same the next time: only the items of a block whose owner took none for a few
    // items' time are taken, from the back, a worker off its core on a busy machine or asleep.
    const auto patience = busy * heldUpItems / std::max(taken, 1u);
    for (auto look = std::chrono::steady_clock::now() + patience;
         itemsDone_.load(std::memory_order_acquire) + taken != items_;) {
        if (std::chrono::steady_clock::now() > look) {
            taken += takeFromHeldUp();
            look = std::chrono::steady_clock::now() + patience;
        }
        relax();
    }
    if (++tasksRun_ % tasksBetweenMoves == 0) {
        balance();
    }
}

// After the caller's own block, so that the stores that set the blocks have long reached
// the workers before the read and write here waits for them.
void WorkerPool::wakeSleepers() {
    // A worker about to sleep counts itself a sleeper, then looks at its block a last time:
    // either it sees its items, or this sees it counted and wakes it. (Adding nothing is a
    // read that comes after the blocks' stores in the order of all such reads and writes.)
    if (sleepers_.fetch_add(0, std::memory_order_seq_cst) != 0) {
        taskNumber_.fetch_add(1, std::memory_order_release);
        taskNumber_.notify_all();
    }
}

void WorkerPool::balance() {
    const auto blockTime = [&](std::size_t b, std::uint32_t items) {
        return items * blocks_[b].itemNanoseconds;
    };
    const auto itemsOf = [&](std::size_t b) { return blocks_[b].end - blocks_[b].first; };
    // Not before every thread has run an item.
    if (std::ranges::any_of(blocks_,
                            [](const Block& block) { return block.itemNanoseconds == 0; })) {
        return;
    }
    std::size_t longest = 0;
    std::size_t receiver = 0;
    for (std::size_t b = 1; b < blocks_.size(); ++b) {
        if (blockTime(b, itemsOf(b)) > blockTime(longest, itemsOf(longest))) {
            longest = b;
        }
        if (blockTime(b, itemsOf(b) + 1) < blockTime(receiver, itemsOf(receiver) + 1)) {
            receiver = b;
        }
    }
    if (receiver == longest || itemsOf(longest) == 1 ||
        blockTime(receiver, itemsOf(receiver) + 1) >
            leastGain * blockTime(longest, itemsOf(longest))) {
        return;
    }
    // The last item of the longest block becomes the last of the receiver's, and the blocks
    // between shift along by one.
    if (receiver > longest) {
        std::rotate(order_.begin() + blocks_[longest].end - 1,
                    order_.begin() + blocks_[longest].end, order_.begin() + blocks_[receiver].end);
        for (std::size_t b = longest; b < receiver; ++b) {
            --blocks_[b].end;
            --blocks_[b + 1].first;
        }
    } else {
        std::rotate(order_.begin() + blocks_[receiver].end,
                    order_.begin() + blocks_[longest].end - 1,
                    order_.begin() + blocks_[longest].end);
        for (std::size_t b = receiver; b < longest; ++b) {
            ++blocks_[b].end;
            ++blocks_[b + 1].first;
        }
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
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    // A number raised since was raised after the block was set: this sees the block's items.
    const std::uint32_t seen = taskNumber_.load(std::memory_order_acquire);
    const std::uint64_t word = mine.load(std::memory_order_acquire);
    if (nextOf(word) >= endOf(word) && !stopping_.load(std::memory_order_relaxed)) {
        taskNumber_.wait(seen, std::memory_order_acquire);
    }
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace zemrak
