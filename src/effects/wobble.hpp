#pragma once

#include <array>
#include <cstddef>

namespace zemrak {

// A wobble of `value` by a drawn amount, for a direction of 0 or 1: added for direction 0 when
// there is room that way, taken away for direction 1 when there is room that way, else nothing, and
// the amount drawn only for a move that happens. The direction is a fresh coin flip, so a branch on
// it would be mispredicted half the time: the room that way is looked up with the direction as the
// index (a compared direction is branched on again by the compiler), and adding -1 x amount is
// taking amount away. Measured in bench/README.md.
template <typename DrawAmount>
float wobbled(float value, float direction, bool roomToAdd, bool roomToTakeAway,
              DrawAmount drawAmount) {
    const std::array<bool, 2> room{roomToAdd, roomToTakeAway};
    if (room[static_cast<std::size_t>(direction)]) {
        return value + (1 - 2 * direction) * drawAmount();
    }
    return value;
}

}  // namespace zemrak
