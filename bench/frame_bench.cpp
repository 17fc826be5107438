// The cost of single frames, without their waits: a flight frame with every object in play, a
// title frame, an ending frame, the start-up and a restart. Each frame starts from the same
// hand-set state, copied back before every iteration (a few hundred bytes), so nothing drifts away.

#include <benchmark/benchmark.h>

#include <memory>
#include <span>

#include "busy_scene.hpp"
#include "core/frame_loop.hpp"
#include "instant_host.hpp"
#include "machine/machine.hpp"
#include "platform/clock.hpp"
#include "world/game.hpp"

namespace zemrak::bench {
namespace {

// Ending frame 50, the glide over: the two closing lines, the fireworks and the ending cue.
GameState endingAfterGlide(GameState s) {
    s.onTitle = 1;
    s.endingActive = 1;
    s.inputEnabled = 0;
    s.endingTicks = 50;
    s.shipX = 145;
    s.shipY = 110;
    return s;
}

// A title frame after the chime has played: the banner, the star band and the ship.
GameState quietTitle(GameState s) {
    s.titleChimePending = 0;
    return s;
}

template <GameState (*scene)(GameState)>
void runScene(benchmark::State& state) {
    StartedGame started;
    Game& game = *started.game;
    const GameState sceneState = scene(game.state);
    for (auto _ : state) {
        game.state = sceneState;
        benchmark::DoNotOptimize(runFrame(game));
    }
    state.counters["tones/frame"] = benchmark::Counter(static_cast<double>(started.host.tones()),
                                                       benchmark::Counter::kAvgIterations);
}

void flightFrameBusy(benchmark::State& state) {
    runScene<busyFlight>(state);
    if (state.counters["tones/frame"] != 0) {
        state.SkipWithError("the busy flight played a tone: something collided or re-entered");
    }
}
BENCHMARK(flightFrameBusy);

void titleFrame(benchmark::State& state) {
    runScene<quietTitle>(state);
}
BENCHMARK(titleFrame);

void endingFrame(benchmark::State& state) {
    runScene<endingAfterGlide>(state);
}
BENCHMARK(endingFrame);

// From a new machine to the first frame: the display, the sprite capture, the start values.
void startUpFromNothing(benchmark::State& state) {
    InstantHost host;
    for (auto _ : state) {
        auto game = std::make_unique<Game>(host);
        startUp(*game);
        benchmark::DoNotOptimize(game->state);
    }
}
BENCHMARK(startUpFromNothing);

// An environment's reset in the Python module: a machine that has just drawn a flight frame
// started again in place, and the Enter that leaves the title, whose frame is drawn in turn.
void restartInPlace(benchmark::State& state) {
    const TimeUnits start = startTimeUnits(12LL * 360000);
    const Keystroke enter = Keystroke::character(keys::enter);
    Machine machine(start);
    for (auto _ : state) {
        machine.restart(start);
        machine.step(std::span(&enter, 1));
        benchmark::DoNotOptimize(machine.state());
    }
}
BENCHMARK(restartInPlace);

}  // namespace
}  // namespace zemrak::bench
