// Replay throughput: frames of virtual play per second of real time, on the replay engine with
// a long script of random keys, with and without the trace line of every frame.

#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "machine/key_script.hpp"
#include "machine/machine.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"

namespace zemrak::bench {
namespace {

constexpr long long scriptFrames = 2'000'000;
constexpr long long noon = 12LL * 360000;

// Keys in about a third of the frames, mostly arrows, so that play passes through every phase
// but the ending: flights start, crash and return to the title over and over.
const KeyScript& randomScript() {
    static const KeyScript script = [] {
        KeyScript keys;
        std::mt19937_64 random(2024);
        constexpr std::array<Keystroke, 6> choices{
            Keystroke::extended(keys::right),  Keystroke::extended(keys::left),
            Keystroke::extended(keys::up),     Keystroke::extended(keys::down),
            Keystroke::character(keys::enter), Keystroke::character(keys::space)};
        std::uniform_int_distribution<std::size_t> pick(0, 2 * choices.size());
        for (long long frame = 1; frame <= scriptFrames; ++frame) {
            const std::size_t choice = pick(random);
            if (choice < choices.size()) {
                keys.append(frame, choices[choice]);
            }
        }
        return keys;
    }();
    return script;
}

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
