#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace zemrak {

// A fixed set of threads that run one task at a time over the same items, the calling thread
// among them. Each thread owns a block of the items, the same from task to task, so that what
// an item works on stays in that thread's core's cache. A thread done with its block takes
// items from the back of another's only where waiting would cost more than moving them: from
// a block whose owner has not begun (a worker off its core on a busy machine), or is two
// items or more behind (a slow item, a reset among steps). Between tasks the workers first
// spin for a short while, since a batched step follows the last one within microseconds, and
// then sleep.
class WorkerPool {
public:
    // Items numbered 0 to items-1 (fewer than 2^32 - 1), on at most `threads` threads, the
    // calling one included: on as few as give no thread more items than `threads` would.
    WorkerPool(int threads, std::size_t items);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(blocks_.size()); }

    // Calls task(i) once for each item, spread over the threads, and returns when every call
    // has returned. The task must not throw.
    void run(const std::function<void(std::size_t)>& task);

private:
    // A thread's block of items, on a cache line of its own: the next item its owner takes and
    // the end of those not yet taken from the back, in one word, so that a taker sees both as
    // the owner and the other takers left them.
    struct alignas(64) Block {
        std::atomic<std::uint64_t> endAndNext{0};
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };

    // A worker watches its own block's line for items, and sleeps once none came for a while.
    void work(std::size_t block);
    void sleep(const std::atomic<std::uint64_t>& mine);
    // Takes the items of the thread's own block, then those the others' owners are too far
    // behind with, and counts them done.
    void takeItems(std::size_t own);
    // Returns the number of items taken.
    std::uint32_t takeOwn(Block& block);
    std::uint32_t takeFromBack(Block& block);

    std::vector<Block> blocks_;
    std::atomic<const std::function<void(std::size_t)>*> task_{nullptr};
    // The items of the task done so far, added once by each thread when it finds no more to
    // take: the caller waits on this one line, not on one line per thread.
    alignas(64) std::atomic<std::uint32_t> itemsDone_{0};
    std::uint32_t items_ = 0;
    // Raised once per task and once to stop; sleeping workers wait on it.
    alignas(64) std::atomic<std::uint32_t> taskNumber_{0};
    std::atomic<bool> stopping_{false};
    // Workers asleep on the task number: only then does a new task cost a call to wake them.
    alignas(64) std::atomic<std::uint32_t> sleepers_{0};
    std::vector<std::jthread> workers_;
};

}  // namespace zemrak
