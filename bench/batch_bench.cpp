// The batched step without Python: what a VectorEnv call costs in C++ alone on 1 to all
// threads, and what the pool's share-out costs with nothing to do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "hosts/python/episode_batch.hpp"
#include "hosts/python/worker_pool.hpp"

namespace zemrak {
namespace {

// Where a batch's results go: one set for the whole run, as a caller that lets go of each
// call's arrays gets.
struct Outputs {
    explicit Outputs(std::size_t episodes, ObservationKind kind)
        : observations(episodes * observationBytes(kind)),
          rewards(episodes),
          terminated(episodes),
          truncated(episodes),
          frames(episodes),
          energies(episodes),
          outcomes(episodes),
          generatorStates(episodes) {}

    BatchOutputs pointers() {
        return {observations.data(), rewards.data(),  terminated.get(), truncated.get(),
                frames.data(),       energies.data(), outcomes.data(),  generatorStates.data()};
    }

    // std::vector<bool> has no bools to point at.
    struct Flags {
        explicit Flags(std::size_t n) : values(new bool[n]{}) {}
        bool* get() const { return values.get(); }
        std::unique_ptr<bool[]> values;
    };

    std::vector<std::uint8_t> observations;
    std::vector<double> rewards;
    Flags terminated;
    Flags truncated;
    std::vector<std::int64_t> frames;
    std::vector<float> energies;
    std::vector<Outcome> outcomes;
    std::vector<std::int64_t> generatorStates;
};

int threadsOf(const benchmark::State& state) {
    const auto given = static_cast<int>(state.range(1));
    return given == 0 ? static_cast<int>(std::thread::hardware_concurrency()) : given;
}

// range(0) environments on range(1) threads (0: one per core), state observation, random
// actions, so that a flight ends every 140 steps or so and the next starts up.
void batchStep(benchmark::State& state) {
    const auto episodes = static_cast<int>(state.range(0));
    EpisodeBatch batch(episodes, threadsOf(state), ObservationKind::state, std::nullopt);
    Outputs outputs(static_cast<std::size_t>(episodes), ObservationKind::state);
    std::vector<std::optional<std::uint64_t>> seeds;
    seeds.reserve(static_cast<std::size_t>(episodes));
    for (int i = 0; i < episodes; ++i) {
        seeds.emplace_back(1 + i);
    }
    batch.reset(seeds, outputs.pointers());
    std::mt19937 generator(1);
    std::uniform_int_distribution<int> action(0, actionCount - 1);
    std::vector<std::vector<std::uint8_t>> actions(512);
    for (std::vector<std::uint8_t>& row : actions) {
        for (int i = 0; i < episodes; ++i) {
            row.push_back(static_cast<std::uint8_t>(action(generator)));
        }
    }
    std::size_t call = 0;
    for (auto _ : state) {
        batch.step(actions[call++ % actions.size()], outputs.pointers());
        benchmark::DoNotOptimize(outputs.observations.data());
    }
    state.counters["steps/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * episodes, benchmark::Counter::kIsRate);
}
BENCHMARK(batchStep)
    ->ArgsProduct({{64}, {1, 2, 4, 8, 0}})
    ->Args({512, 1})
    ->Args({512, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// range(0) items that do nothing on range(1) threads: the share-out's own cost.
void poolEmptyTask(benchmark::State& state) {
    WorkerPool pool(threadsOf(state), static_cast<std::size_t>(state.range(0)));
    const std::function<void(std::size_t)> nothing = [](std::size_t) {};
    for (auto _ : state) {
        pool.run(nothing);
    }
}
BENCHMARK(poolEmptyTask)
    ->ArgsProduct({{64}, {2, 4, 8, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zemrak
