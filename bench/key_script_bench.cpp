// Reading a script a frame at a time, as the replay tool does twice (to check it, then to run
// it); and finding a frame's keystrokes in a script held whole, as a run goes through the frames
// in order: by searching the script for each frame, or with a cursor that moves on with the run.

#include <benchmark/benchmark.h>

#include <string>

#include "machine/key_script.hpp"
#include "machine/script_frames.hpp"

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

// A line for every frame, as in a recording of restless typing.
std::string everyFrameText() {
    std::string text;
    for (long long frame = 1; frame <= scriptFrames; ++frame) {
        text += std::to_string(frame) + (frame % 3 == 0 ? " right up\n" : " left\n");
    }
    return text;
}

void scriptFramesRead(benchmark::State& state) {
    const std::string text = everyFrameText();
    for (auto _ : state) {
        TextSource source(text);
        ScriptFrameReader reader(source);
        long long frames = 0;
        while (reader.next() != nullptr) {
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * scriptFrames);
}
BENCHMARK(scriptFramesRead)->Unit(benchmark::kMillisecond);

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
