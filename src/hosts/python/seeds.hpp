#pragma once

#include <cstdint>

#include "platform/time_units.hpp"

namespace zemrak {

// An episode's seed picks the clock tick of the day the game starts at, seed mod 1,573,040
// (the ticks of a day): neighbouring seeds start a tick apart, and so play apart, where
// seeds counted in hundredths of a second would share a tick five or six at a time.
TimeUnits seedStartUnits(std::uint64_t seed);

// The earliest time of day, in hundredths of a second, that the replay tool's --start turns
// into the seed's start.
long long seedHundredths(std::uint64_t seed);

// The seed of the episode after one of `seed`, when a reset names none: SplitMix64's next
// output from the state `seed`, so that the episodes of neighbouring seeds do not overlap.
std::uint64_t nextSeed(std::uint64_t seed);

}  // namespace zemrak
