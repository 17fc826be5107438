// Finding a frame's keystrokes as a run goes through the frames in order: by searching the
// script for each frame, or with a cursor that moves on with the run.

#include <benchmark/benchmark.h>

#include "machine/key_script.hpp"

namespace zemrak::bench {
namespace {

constexpr long long scriptFrames = 2'000'000;

// Keystrokes in every third frame, as in a busy recording.
KeyScript everyThirdFrame() {
    KeyScript script;
    for (long long frame = 1; frame <= scriptFrames; frame += 3) {
        script.append(frame, Keystroke::extended(keys::right));
    }
    return script;
}

void keysBySearch(benchmark::State& state) {
    const KeyScript script = everyThirdFrame();
    long long frame = 0;
    for (auto _ : state) {
        frame = frame == scriptFrames ? 1 : frame + 1;
        benchmark::DoNotOptimize(script.keysFor(frame));
    }
}
BENCHMARK(keysBySearch);

void keysByCursor(benchmark::State& state) {
    const KeyScript script = everyThirdFrame();
    KeyScript::Cursor cursor(script);
    long long frame = 0;
    for (auto _ : state) {
        if (frame == scriptFrames) {
            state.PauseTiming();
            cursor = KeyScript::Cursor(script);
            frame = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(cursor.keysFor(++frame));
    }
}
BENCHMARK(keysByCursor);

}  // namespace
}  // namespace zemrak::bench
