/*
 * Checks the wobble step from 10 for directions 0 and 1 under each combination of room, counting
 * the draws as well.
 */
#include "effects/wobble.hpp"

#include <gtest/gtest.h>

namespace zemrak {
namespace {

TEST(Wobble, MovesOnlyTheWayTheDirectionPointsAndOnlyWithRoomThatWay) {
    struct Case {
        float direction;
        bool roomToAdd;
        bool roomToTakeAway;
        float moved;  // from 10, by an amount of 2
    };
    // Direction 0 adds and 1 takes away; the room on the other side makes no difference.
    const Case cases[] = {
        {0, true, true, 12}, {0, true, false, 12}, {0, false, true, 10}, {0, false, false, 10},
        {1, true, true, 8},  {1, false, true, 8},  {1, true, false, 10}, {1, false, false, 10},
    };
    for (const Case& c : cases) {
        int draws = 0;
        const float moved = wobbled(10.0f, c.direction, c.roomToAdd, c.roomToTakeAway, [&] {
            ++draws;
            return 2.0f;
        });
        // Small whole numbers are exact in float, so plain equality will do.
        EXPECT_EQ(moved, c.moved) << c.direction << c.roomToAdd << c.roomToTakeAway;
        // The amount is 2, never 0, so a result of 10 means no move.
        EXPECT_EQ(draws, moved != 10 ? 1 : 0) << "the amount is drawn only for a move";
    }
}

}  // namespace
}  // namespace zemrak
