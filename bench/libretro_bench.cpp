// What one call of a libretro frontend costs the core: the frames due, the picture's page and
// the call's 800 samples; and the save and load of a state that run-ahead adds to every call.
#include <benchmark/benchmark.h>

#include <vector>

#include "hosts/libretro/core_session.hpp"
#include "hosts/libretro/session_state.hpp"
#include "platform/clock.hpp"

namespace zemrak {
namespace {

constexpr long long noonHundredths = 12LL * 3600 * 100;

// Start leaves the title after a third of a second; then the ship is steered up and down.
PadReading steering(std::int64_t call) {
    PadReading pad;
    pad.start = call == 20;
    pad.up = call % 120 >= 30 && call % 120 < 60;
    pad.down = call % 120 >= 90;
    return pad;
}

void libretroCall(benchmark::State& state) {
    CoreSession session(startTimeUnits(noonHundredths));
    for (auto _ : state) {
        session.run(steering(session.calls() + 1), {});
        benchmark::DoNotOptimize(session.sound().data());
    }
}
BENCHMARK(libretroCall);

void libretroSaveAndLoad(benchmark::State& state) {
    CoreSession session(startTimeUnits(noonHundredths));
    for (int call = 1; call <= 200; ++call) {
        session.run(steering(call), {});
    }
    std::vector<std::uint8_t> bytes(sessionStateBytes());
    for (auto _ : state) {
        encodeSessionState(*session.save(), bytes);
        session.load(decodeSessionState(bytes));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(libretroSaveAndLoad);

}  // namespace
}  // namespace zemrak
