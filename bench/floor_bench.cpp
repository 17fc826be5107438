// The floor the frames are measured against, in the same run: the least time the busy flight
// frame's 205 range draws can take, each worked out in full (two reseeds and two steps of the
// generator, the floor of the range), overlapping as far as the rules let them. Only the low
// byte of the generator carries from one draw to the next; everything else of a draw depends on
// that byte and the clock reading, so the draws' other work overlaps freely. No table, no
// caching: what any implementation of the rules has to compute at least.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace zemrak::bench {
namespace {

constexpr int busyFrameDraws = 205;
constexpr std::uint32_t multiplier = 0xFD43FD;
constexpr std::uint32_t increment = 0xC39EC3;
constexpr std::uint32_t mask = 0xFFFFFF;

std::uint32_t seedWord(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return static_cast<std::uint32_t>((bits >> 48) ^ (bits >> 32)) & 0xFFFFU;
}

void drawFloor(benchmark::State& state) {
    // A clock reading of the afternoon, and draws between bounds as the flight frame has them.
    const std::uint32_t clockWord = seedWord(static_cast<double>(54321.43f));
    std::uint32_t low = 0x5A;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int draw = 0; draw < busyFrameDraws; ++draw) {
            // The low byte's own steps carry on; the rest of the draw hangs off them.
            const std::uint32_t firstLow = (low * multiplier + increment) & 0xFFU;
            const std::uint32_t secondLow = (firstLow * multiplier + increment) & 0xFFU;
            const std::uint32_t first = (((clockWord << 8) | low) * multiplier + increment) & mask;
            const double r1 = static_cast<double>(first) / 16777216.0;
            const std::uint32_t second =
                (((seedWord(10.0 * r1) << 8) | firstLow) * multiplier + increment) & mask;
            const double r2 = static_cast<double>(second) / 16777216.0;
            sum += static_cast<std::int64_t>(std::floor(7.0 * r2 + 1.0));
            low = secondLow;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(drawFloor);

}  // namespace
}  // namespace zemrak::bench
