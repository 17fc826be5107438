#include "hosts/python/worker_pool.hpp"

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

WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) {
        // The generation the workers start from is the one before any task, read here: a
        // worker that started late would otherwise take the first task's for its start and
        // never join it.
        workers_.emplace_back([this, start = generation_.load()] { work(start); });
    }
}

WorkerPool::~WorkerPool() {
    workersBusy_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
    stopping_ = true;
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    // The jthreads join here.
}

void WorkerPool::takeItems() {
    for (std::size_t item = nextItem_.fetch_add(1, std::memory_order_relaxed); item < count_;
         item = nextItem_.fetch_add(1, std::memory_order_relaxed)) {
        (*task_)(item);
    }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    count_ = count;
    task_ = &task;
    nextItem_.store(0, std::memory_order_relaxed);
    if (!workers_.empty()) {
        workersBusy_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
    }
    takeItems();
    while (workersBusy_.load(std::memory_order_acquire) != 0) {
        relax();
    }
}

void WorkerPool::work(std::uint32_t seen) {
    for (;;) {
        const auto spinEnd = std::chrono::steady_clock::now() + spinBeforeSleep;
        for (int round = 0; generation_.load(std::memory_order_acquire) == seen; ++round) {
            if (round % 64 == 63 && std::chrono::steady_clock::now() > spinEnd) {
                generation_.wait(seen, std::memory_order_acquire);
                break;
            }
            relax();
        }
        seen = generation_.load(std::memory_order_acquire);
        if (stopping_) {
            return;
        }
        takeItems();
        workersBusy_.fetch_sub(1, std::memory_order_release);
    }
}

}  // namespace zemrak
