#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace zemrak {

// A fixed set of threads that share out the items of one task at a time, the calling thread
// among them. Each thread owns a block of the items, the same from task to task, so that what
// an item works on stays in that thread's core's cache. The caller, done with its own block,
// takes any block whose worker has not yet begun it: on a busy machine a worker may be off its
// core for a whole time slice. Between tasks the workers first spin for a short while, since a
// batched step follows the last one within microseconds, and then sleep.
class WorkerPool {
public:
    // `threads` counts the calling thread: 1 runs every task on the caller alone.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(blocks_.size()); }

    // Calls task(i) once for each i below `count`, spread over the threads, and returns when
    // every call has returned. The task must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    // A thread's block of items, on a cache line of its own. Whoever takes the block for a task
    // (its worker or the caller) stamps it with the task's number, then marks it done with the
    // same number.
    struct alignas(64) Block {
        std::atomic<std::uint32_t> taken{0};
        std::atomic<std::uint32_t> done{0};
        std::size_t first = 0;
        std::size_t end = 0;
    };

    void work(std::size_t block, std::uint32_t seen);
    // Runs the block if it is still free in this task.
    void tryBlock(Block& block, std::uint32_t task);

    std::vector<Block> blocks_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    // The number of the task on, raised once per task and once to stop; the workers wait on it.
    alignas(64) std::atomic<std::uint32_t> taskNumber_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::jthread> workers_;
};

}  // namespace zemrak
