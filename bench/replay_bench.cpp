// Replay throughput: frames of virtual play per second of real time, on the replay engine with
// a long script of random keys, with and without the trace line of every frame.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "machine/key_script.hpp"
#include "machine/machine.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"
#include "random_script.hpp"

namespace zemrak::bench {
namespace {

constexpr long long noon = 12LL * 360000;

template <bool withTrace>
void replay(benchmark::State& state) {
    std::optional<Machine> machine;
    std::optional<KeyScript::Cursor> keys;
    long long frame = 0;
    long long framesInSession = scriptFrames;
    std::string line;
    for (auto _ : state) {
        // A long measurement plays the script again from the start, the new session set up
        // outside the timing.
        if (framesInSession == scriptFrames) {
            state.PauseTiming();
            machine.emplace(startTimeUnits(noon));
            keys.emplace(randomScript());
            framesInSession = 0;
            state.ResumeTiming();
        }
        ++frame;
        ++framesInSession;
        const StepReport& step = machine->step(keys->keysFor(framesInSession));
        if constexpr (withTrace) {
            line.clear();
            appendFrameTraceLine(line, framesInSession, machine->game(), step.tones);
            benchmark::DoNotOptimize(line.data());
        } else {
            benchmark::DoNotOptimize(step.escape);
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
}

void replayFrames(benchmark::State& state) {
    replay<false>(state);
}
BENCHMARK(replayFrames);

void replayFramesWithTrace(benchmark::State& state) {
    replay<true>(state);
}
BENCHMARK(replayFramesWithTrace);

}  // namespace
}  // namespace zemrak::bench
