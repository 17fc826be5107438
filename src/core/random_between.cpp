#include "core/random_between.hpp"

#include <cmath>
#include <utility>

#include "platform/platform.hpp"

namespace zemrak {

float RandomBetween(Platform& platform, float& lo, float& hi) {
    Generator& generator = platform.generator;
    generator.reseed(static_cast<double>(platform.clock()));
    // Each draw is the new state over 2^24; the products below are those draws exactly, taken
    // from the state as integers to keep float conversions off the chain from call to call.
    generator.next();
    const double r1TimesTen = static_cast<double>(generator.state() * 10) * 0x1p-24;
    generator.reseed(r1TimesTen);
    if (lo > hi) {
        std::swap(lo, hi);
    }
    generator.next();
    const double r2 = static_cast<double>(generator.state()) * 0x1p-24;
    const double low = lo;
    const double high = hi;
    return static_cast<float>(std::floor((high - low + 1.0) * r2 + low));
}

float RandomBetween(Platform& platform, const float& lo, const float& hi) {
    float low = lo;
    float high = hi;
    return RandomBetween(platform, low, high);
}

}  // namespace zemrak
