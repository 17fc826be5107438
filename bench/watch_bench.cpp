// Seeking while a recording is watched: the recording is played again from the nearest state
// kept on the way to the frame wanted, so a seek costs the frames after that state. Ten minutes
// of play, 5455 frames, with keys in about a third of them, looked through to their end first.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>

#include "machine/recording_player.hpp"

namespace zemrak::bench {
namespace {

constexpr long long recordingFrames = 5455;  // ten minutes at 0.11 s a frame

KeyScript tenMinutes() {
    std::mt19937_64 random(2025);
    constexpr std::array<std::string_view, 6> choices{"right", "left",  "up",
                                                      "down",  "enter", "space"};
    std::uniform_int_distribution<std::size_t> pick(0, 2 * choices.size());
    std::string text = "0 at:30000001\n";
    for (long long frame = 1; frame <= recordingFrames; ++frame) {
        const std::size_t choice = pick(random);
        if (choice < choices.size()) {
            text += std::to_string(frame) + " " + std::string(choices[choice]) + "\n";
        }
    }
    return parseKeyScript(text);
}

void seekToTheEnd(benchmark::State& state) {
    RecordingPlayer player(tenMinutes());
    while (!player.lookAhead(recordingFrames)) {
    }
    for (auto _ : state) {
        player.seek(player.lastFrame());
        benchmark::DoNotOptimize(player.frame());
    }
    state.counters["frames"] = static_cast<double>(player.lastFrame());
}
BENCHMARK(seekToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zemrak::bench
