#include "hosts/python/worker_pool.hpp"

#include <algorithm>
#include <chrono>

namespace zemrak {

namespace {

// How long a worker watches for the next task before it sleeps.
constexpr std::chrono::microseconds spinBeforeSleep{200};

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::uint64_t nextAndEnd(std::uint64_t next, std::uint64_t end) {
    return end << 32 | next;
}
std::uint32_t nextOf(std::uint64_t word) {
    return static_cast<std::uint32_t>(word);
}
std::uint32_t endOf(std::uint64_t word) {
    return static_cast<std::uint32_t>(word >> 32);
}

}  // namespace

WorkerPool::WorkerPool(int threads) : blocks_(static_cast<std::size_t>(std::max(threads, 1))) {
    for (std::size_t block = 1; block < blocks_.size(); ++block) {
        // The number a worker starts from is the one before any task, read here: a worker that
        // started late would otherwise take the first task's for its start and sleep through it.
        workers_.emplace_back([this, block, start = taskNumber_.load()] { work(block, start); });
    }
}

WorkerPool::~WorkerPool() {
    stopping_.store(true);
    taskNumber_.fetch_add(1, std::memory_order_release);
    taskNumber_.notify_all();
    // The jthreads join here.
}

std::uint32_t WorkerPool::takeFrom(Block& block) {
    // A look first: most blocks have nothing left by the time another thread comes by.
    std::uint64_t word = block.nextAndEnd.load(std::memory_order_relaxed);
    if (nextOf(word) >= endOf(word)) {
        return 0;
    }
    std::uint32_t taken = 0;
    for (word = block.nextAndEnd.fetch_add(1, std::memory_order_acquire);
         nextOf(word) < endOf(word);
         word = block.nextAndEnd.fetch_add(1, std::memory_order_acquire)) {
        (*task_.load(std::memory_order_relaxed))(nextOf(word));
        ++taken;
    }
    return taken;
}

void WorkerPool::takeItems(std::size_t own) {
    std::uint32_t taken = 0;
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
        taken += takeFrom(blocks_[(own + k) % blocks_.size()]);
    }
    // Items of one task only: the task is not done, and the next not set, while any taken
    // here is uncounted.
    if (taken != 0) {
        itemsDone_.fetch_add(taken, std::memory_order_release);
    }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    task_.store(&task, std::memory_order_relaxed);
    itemsDone_.store(0, std::memory_order_relaxed);
    const std::size_t blocks = blocks_.size();
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint64_t first = count * b / blocks;
        const std::uint64_t end = count * (b + 1) / blocks;
        // Taking an item acquires this: whoever takes one sees the task and the count above.
        blocks_[b].nextAndEnd.store(nextAndEnd(first, end), std::memory_order_release);
    }
    if (!workers_.empty()) {
        taskNumber_.fetch_add(1, std::memory_order_release);
        taskNumber_.notify_all();
    }
    takeItems(0);
    while (itemsDone_.load(std::memory_order_acquire) != count) {
        relax();
    }
}

void WorkerPool::work(std::size_t block, std::uint32_t seen) {
    for (;;) {
        const auto spinEnd = std::chrono::steady_clock::now() + spinBeforeSleep;
        for (int round = 0; taskNumber_.load(std::memory_order_acquire) == seen; ++round) {
            if (round % 64 == 63 && std::chrono::steady_clock::now() > spinEnd) {
                taskNumber_.wait(seen, std::memory_order_acquire);
                break;
            }
            relax();
        }
        seen = taskNumber_.load(std::memory_order_acquire);
        if (stopping_.load()) {
            return;
        }
        takeItems(block);
    }
}

}  // namespace zemrak
