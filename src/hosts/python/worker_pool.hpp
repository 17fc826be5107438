#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace zemrak {

// A fixed set of threads that run one task at a time over the same items, the calling thread
// among them. Each thread owns a block of the items, the same from task to task, so that what
// an item works on stays in that thread's core's cache: an item run on another core costs
// that core a fetch of all of it, and its owner the same the next time. So the items of a
// block move only when its owner is held up, and now and then between tasks:
// - the caller, done with its own block, takes from the back of a block in which no item was
//   taken for a few items' time (a worker off its core on a busy machine, or asleep);
// - cores shared with other work, or with another virtual machine's, run at different speeds
//   for long stretches, and the task waits for the slowest: every few tasks, one item moves
//   from the block that takes longest to the thread that would finish it soonest, if that
//   shortens the longest by enough.
// Between tasks the workers first spin for a short while on their own block's cache line,
// since a batched step follows the last one within microseconds, and then sleep.
class WorkerPool {
public:
    // Items numbered 0 to items-1 (fewer than 2^32 - 1), on `threads` threads, the calling one
    // included, or one per item if there are fewer.
    WorkerPool(int threads, std::size_t items);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(blocks_.size()); }

    // Calls task(i) once for each item, spread over the threads, and returns when every call
    // has returned. The task must not throw. The workers read the task where it lies: a task
    // kept on a line of its own, from call to call, costs them no fetch of it.
    void run(const std::function<void(std::size_t)>& task);

private:
    // A thread's block of items, on a cache line of its own: the next position its owner
    // takes and the end of those not yet taken from the back, in one word, so that the owner
    // and the caller each see both as the other left them; where the block lies in order_,
    // the caller's; and the owner's time an item, which the owner keeps and the caller reads
    // between tasks.
    struct alignas(64) Block {
        std::atomic<std::uint64_t> endAndNext{0};
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        double itemNanoseconds = 0;
    };

    // A worker watches its own block's line for items, and sleeps once none came for a while.
    void work(std::size_t block);
    void sleep(const std::atomic<std::uint64_t>& mine);
    void wakeSleepers();
    // A worker's part of a task: takes the items of its own block and counts them done.
    void takeItems(std::size_t own);
    // Each returns the number of items taken.
    std::uint32_t takeOwn(Block& block);
    // The caller's: all the items of the block not yet begun, from the back, from `word` on.
    std::uint32_t takeFromBack(Block& block, std::uint64_t word);
    // The caller's: takes from the blocks that have not changed since it last looked.
    std::uint32_t takeFromHeldUp();
    // The caller's, between tasks: moves one item if that shortens the longest block enough.
    void balance();

    // Read by the workers in every task, and written only between the tasks that change them:
    // a line the caller wrote since costs each worker that reads it a fetch from the caller's
    // core, and on a virtual machine such a fetch can take a third of a microsecond.
    std::vector<Block> blocks_;
    // The items, block after block.
    std::vector<std::uint32_t> order_;
    std::atomic<const std::function<void(std::size_t)>*> task_{nullptr};
    std::atomic<bool> stopping_{false};
    // The caller's: each block's word when it last looked, or set it.
    alignas(64) std::vector<std::uint64_t> lastSeen_;
    std::uint64_t tasksRun_ = 0;
    std::uint32_t items_ = 0;
    // The items of the task the workers have done, added once by each when its block is done:
    // the caller waits on this one line, not on one line per thread.
    alignas(64) std::atomic<std::uint32_t> itemsDone_{0};
    // Raised for a task when workers sleep, and once to stop; sleeping workers wait on it.
    alignas(64) std::atomic<std::uint32_t> taskNumber_{0};
    // Workers asleep on the task number: only then does a new task cost a call to wake them.
    alignas(64) std::atomic<std::uint32_t> sleepers_{0};
    std::vector<std::jthread> workers_;
};

}  // namespace zemrak
