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

}  // namespace

WorkerPool::WorkerPool(int threads) : blocks_(static_cast<std::size_t>(std::max(threads, 1))) {
    for (std::size_t block = 1; block < blocks_.size(); ++block) {
        // The number a worker starts from is the one before any task, read here: a worker that
        // started late would otherwise take the first task's for its start and skip it.
        workers_.emplace_back([this, block, start = taskNumber_.load()] { work(block, start); });
    }
}

WorkerPool::~WorkerPool() {
    stopping_.store(true);
    taskNumber_.fetch_add(1, std::memory_order_release);
    taskNumber_.notify_all();
    // The jthreads join here.
}

void WorkerPool::tryBlock(Block& block, std::uint32_t task) {
    // Free in this task means stamped with the task before: taken neither by its worker nor by
    // the caller, and not by a worker that woke only for a later task.
    std::uint32_t previous = task - 1;
    if (!block.taken.compare_exchange_strong(previous, task, std::memory_order_acquire)) {
        return;
    }
    for (std::size_t item = block.first; item < block.end; ++item) {
        (*task_)(item);
    }
    block.done.store(task, std::memory_order_release);
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    const std::size_t blocks = blocks_.size();
    for (std::size_t b = 0; b < blocks; ++b) {
        blocks_[b].first = count * b / blocks;
        blocks_[b].end = count * (b + 1) / blocks;
    }
    task_ = &task;
    const std::uint32_t number = taskNumber_.load(std::memory_order_relaxed) + 1;
    taskNumber_.store(number, std::memory_order_release);
    if (!workers_.empty()) {
        taskNumber_.notify_all();
    }
    for (Block& block : blocks_) {
        tryBlock(block, number);
    }
    for (Block& block : blocks_) {
        while (block.done.load(std::memory_order_acquire) != number) {
            relax();
        }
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
        tryBlock(blocks_[block], seen);
    }
}

}  // namespace zemrak
