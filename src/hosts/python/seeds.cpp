#include "hosts/python/seeds.hpp"

namespace zemrak {

namespace {

std::int64_t seedTick(std::uint64_t seed) {
    return static_cast<std::int64_t>(seed % static_cast<std::uint64_t>(ticksPerDay));
}

}  // namespace

TimeUnits seedStartUnits(std::uint64_t seed) {
    return unitsPerTick * seedTick(seed);
}

long long seedHundredths(std::uint64_t seed) {
    // The tick of hundredths S is floor(S * timerInputHz / (timerDivisor * 100)): the first S
    // of tick T is the ceiling of T * timerDivisor * 100 / timerInputHz.
    const std::int64_t numerator = seedTick(seed) * timerDivisor * 100;
    return (numerator + timerInputHz - 1) / timerInputHz;
}

std::uint64_t nextSeed(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

}  // namespace zemrak
