#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "hosts/python/episode.hpp"
#include "hosts/python/worker_pool.hpp"

namespace zemrak {

// Where a batched step writes, one entry per episode; observations back to back.
struct BatchOutputs {
    std::uint8_t* observations;
    double* rewards;
    bool* terminated;
    bool* truncated;
    std::int64_t* frames;
    float* energies;
    Outcome* outcomes;
    std::int64_t* generatorStates;

    bool operator==(const BatchOutputs&) const = default;
};

// Many episodes stepped together on a pool of threads. An episode that ended in one step is
// reset, with its next seed, by the next step, whose action for it is ignored: that step
// reports the new flight's first frame, with no reward, neither terminated nor truncated.
class EpisodeBatch {
public:
    EpisodeBatch(int episodes, int threads, ObservationKind kind,
                 std::optional<long long> maxSteps);
    // The pool's task holds this batch.
    EpisodeBatch(const EpisodeBatch&) = delete;
    EpisodeBatch& operator=(const EpisodeBatch&) = delete;

    int size() const { return static_cast<int>(slots_.size()); }
    int threads() const { return pool_.threads(); }
    ObservationKind kind() const { return kind_; }

    // Resets every episode, with its seed where one is given (an empty span: none given).
    void reset(std::span<const std::optional<std::uint64_t>> seeds, const BatchOutputs& out);
    // Steps every episode with its action, checked beforehand to lie in 0..actionCount-1: a
    // byte each, so that the threads read all their episodes' actions from one cache line, or
    // a few, that the caller has just written. Rethrows the first failure of an episode after
    // all have run.
    void step(std::span<const std::uint8_t> actions, const BatchOutputs& out);

private:
    // What an episode's last step gave beside its observation. The threads that step write
    // these side by side, a few to a cache line, and the caller copies them into the outputs
    // once all have run: written there by the threads, neighbouring entries of the outputs
    // would share lines among all of them, and each write wait for its line to come from
    // another core.
    struct Report {
        double reward = 0;
        std::int64_t frame = 0;
        std::int64_t generatorState = 0;
        float energy = 0;
        bool terminated = false;
        bool truncated = false;
        Outcome outcome = Outcome::flight;
    };
    // One episode, on cache lines of its own.
    struct alignas(64) Slot {
        explicit Slot(std::optional<long long> maxSteps) : episode(maxSteps) {}
        Episode episode;
        bool resetDue = false;
    };

    enum class Call { reset, step };
    // What the threads read of a call, on cache lines of their own, and written only when it
    // changes. Left where the caller has it, on its stack, it would share lines with what the
    // caller's own steps write all the while, and every read of it by another thread wait
    // for the line to come back.
    struct alignas(64) CallArguments {
        Call call = Call::step;
        std::span<const std::optional<std::uint64_t>> seeds;
        std::span<const std::uint8_t> actions;
        BatchOutputs out{};
    };

    // Runs the call on the pool; then rethrows the first failure, or copies the reports into
    // the outputs.
    void run(const CallArguments& arguments);
    // One episode's part of the call: its step or reset, its observation and its report.
    void runOne(std::size_t i);
    EpisodeStep stepOrReset(std::size_t i, Slot& slot) const;

    ObservationKind kind_;
    std::vector<Slot> slots_;
    std::vector<Report> reports_;
    std::vector<std::exception_ptr> failures_;
    CallArguments arguments_;
    // The pool's task, made once, on a line of its own.
    alignas(64) std::function<void(std::size_t)> task_;
    WorkerPool pool_;
};

}  // namespace zemrak
