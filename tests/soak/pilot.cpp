#include "soak/pilot.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/hazard_kinds.hpp"

namespace zemrak::soak {

namespace {

constexpr float finishEnergy = 30;
constexpr float waitingX = 70;  // the pilot holds the ship left of this while it collects
constexpr int lookAheadFrames = 14;
constexpr float clearancePx = 2;
constexpr float topLimit = 7;  // the steadying keeps the ship's top edge in 7..188
constexpr float bottomLimit = 188;
constexpr float hazardsMoveAfter = 80;

// What the pilot may do in a frame, kept up for the frames it looks ahead.
enum class Move { none, up, down, left, right };

std::optional<Keystroke> keyOf(Move move) {
    switch (move) {
        case Move::up:
            return Keystroke::extended(keys::up);
        case Move::down:
            return Keystroke::extended(keys::down);
        case Move::left:
            return Keystroke::extended(keys::left);
        case Move::right:
            return Keystroke::extended(keys::right);
        case Move::none:
            break;
    }
    return std::nullopt;
}

// The frame, counted from 1, in which the ship keeping up `move` may first touch a hazard;
// lookAheadFrames + 1 when none comes near. A hazard is taken to sweep every x its step range
// allows and to wobble a little further each frame.
int firstContact(const GameState& s, Move move) {
    const float step = s.shieldActive == 1 ? 15 : 5;
    float x = s.shipX;
    float y = s.shipY;
    for (int frame = 1; frame <= lookAheadFrames; ++frame) {
        x += (move == Move::right ? step : move == Move::left ? -step : 0) + s.driftStep;
        y += move == Move::down ? step : move == Move::up ? -step : 0;
        y = std::clamp(y, topLimit, bottomLimit);
        for (std::size_t i = 0; i < s.hazards.size(); ++i) {
            const Hazard& hazard = s.hazards[i];
            const HazardKind& kind = hazardKinds[i];
            if (hazard.active != 1) {
                continue;
            }
            const float movingFrames =
                std::clamp(s.flightTicks + static_cast<float>(frame) - hazardsMoveAfter, 0.0f,
                           static_cast<float>(frame));
            const float farthest = hazard.x - movingFrames * (kind.stepHi + s.hazardSpeedBonus);
            const float nearest = hazard.x - movingFrames * (kind.stepLo + s.hazardSpeedBonus);
            const float wobble =
                clearancePx + kind.wobbleHi * static_cast<float>(std::min(frame, 3));
            const bool columnsMeet = x + s.shipWidth > farthest && nearest + hazard.width > x;
            const bool rowsMeet =
                y + s.shipHeight > hazard.y - wobble && hazard.y + hazard.height + wobble > y;
            if (columnsMeet && rowsMeet) {
                return frame;
            }
        }
    }
    return lookAheadFrames + 1;
}

// Towards the row of the nearest pick-up still to come, or the middle when there is none.
Move towardsPickUp(const GameState& s) {
    float targetY = s.screenHeight / 2;
    float nearestX = s.screenWidth + 1;
    const auto consider = [&](float x, float y) {
        if (x + 5 > s.shipX && x < nearestX) {
            nearestX = x;
            targetY = y - 1;
        }
    };
    if (s.shieldActive == 0 && s.flightTicks > 30) {
        consider(s.shieldOrb.x, s.shieldOrb.y);
    }
    if (s.flightTicks > 45) {
        for (const EnergyOrb& orb : s.energyOrbs) {
            if (orb.active == 1) {
                consider(orb.x, orb.y);
            }
        }
    }
    if (std::abs(targetY - s.shipY) < 3) {
        return Move::none;
    }
    return targetY < s.shipY ? Move::up : Move::down;
}

Move preferredMove(const GameState& s) {
    if (s.energy >= finishEnergy) {
        return Move::right;
    }
    if (s.shipX > waitingX) {
        return Move::left;
    }
    return towardsPickUp(s);
}

}  // namespace

std::optional<Keystroke> pilotKey(const GameState& s) {
    if (s.inputEnabled != 1) {
        return std::nullopt;
    }
    if (s.onTitle == 1) {
        return Keystroke::character(keys::enter);
    }
    if (s.crashed == 1) {
        return std::nullopt;
    }
    // The wanted move when it is safe, else whichever keeps clear of the hazards longest.
    Move best = preferredMove(s);
    int bestContact = firstContact(s, best);
    for (const Move move : {Move::up, Move::down, Move::none, Move::left}) {
        if (bestContact > lookAheadFrames) {
            break;
        }
        const int contact = firstContact(s, move);
        if (contact > bestContact) {
            best = move;
            bestContact = contact;
        }
    }
    return keyOf(best);
}

}  // namespace zemrak::soak
