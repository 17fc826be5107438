#pragma once

#include "world/game_state.hpp"

namespace zemrak {

struct Rect {
    float x;
    float y;
    float width;
    float height;
};

// Strict: rectangles that only touch along an edge do not overlap.
constexpr bool overlaps(const Rect& a, const Rect& b) {
    return a.x + a.width > b.x && b.x + b.width > a.x && a.y + a.height > b.y &&
           b.y + b.height > a.y;
}

constexpr Rect shipRect(const GameState& s) {
    return {s.shipX, s.shipY, s.shipWidth, s.shipHeight};
}

template <typename Object>
constexpr Rect rectOf(const Object& object) {
    return {object.x, object.y, object.width, object.height};
}

}  // namespace zemrak
