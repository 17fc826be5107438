#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace zemrak {

// A fixed set of threads that share out the items of one task at a time, the calling thread
// among them. Between tasks the workers first spin for a short while, since a batched step
// follows the last one within microseconds, and then sleep.
class WorkerPool {
public:
    // `threads` counts the calling thread: 1 runs every task on the caller alone.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Calls task(i) once for each i below `count`, spread over the threads, and returns when
    // every call has returned. The task must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    void work(std::uint32_t seen);
    void takeItems();

    // Raised once per task; the workers wait on it.
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<std::size_t> nextItem_{0};
    std::atomic<int> workersBusy_{0};
    std::size_t count_ = 0;
    const std::function<void(std::size_t)>* task_ = nullptr;
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};

}  // namespace zemrak
