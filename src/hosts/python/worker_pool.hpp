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
// an item works on stays in that thread's core's cache; a thread done with its block takes
// items left in the others', so that one slow item (a reset among steps) or a worker off its
// core on a busy machine holds up no one for long. Between tasks the workers first spin for a
// short while, since a batched step follows the last one within microseconds, and then sleep.
class WorkerPool {
public:
    // `threads` counts the calling thread: 1 runs every task on the caller alone.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(blocks_.size()); }

    // Calls task(i) once for each i below `count` (at most 2^32 - 1), spread over the threads,
    // and returns when every call has returned. The task must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    // A thread's block of items, on a cache line of its own: the next item to take and the
    // block's end in one word, so that taking an item reads both as the task set them.
    struct alignas(64) Block {
        std::atomic<std::uint64_t> nextAndEnd{0};
    };

    void work(std::size_t block, std::uint32_t seen);
    // Takes the items of the thread's own block, then those left in the others', and counts
    // them done.
    void takeItems(std::size_t own);
    // The task is read only once an item is taken: taking it acquires the run that set it.
    // Returns the number of items taken.
    std::uint32_t takeFrom(Block& block);

    std::vector<Block> blocks_;
    std::atomic<const std::function<void(std::size_t)>*> task_{nullptr};
    // The items of the task done so far, added once by each thread when it finds no more to
    // take: the caller waits on this one line, not on one line per thread.
    alignas(64) std::atomic<std::uint32_t> itemsDone_{0};
    // Raised once per task and once to stop; the workers wait on it.
    alignas(64) std::atomic<std::uint32_t> taskNumber_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::jthread> workers_;
};

}  // namespace zemrak
