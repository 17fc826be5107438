#include "core/random_between.hpp"

#include <cmath>
#include <utility>

#include "platform/platform.hpp"

namespace zemrak {

float RandomBetween(Platform& platform, float& lo, float& hi) {
    platform.generator.reseed(static_cast<double>(platform.clock()));
    const double r1 = platform.generator.next();
    platform.generator.reseed(r1 * 10.0);
    if (lo > hi) {
        std::swap(lo, hi);
    }
    const double r2 = platform.generator.next();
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
