/*
 * Turns each reading of the pad into presses and releases of PC keys, by comparing it with the
 * inputs held after the previous reading. A reading becomes a mask with one bit an input, and a
 * table gives each key the group of bits that hold it, so a key changes only when its group turns
 * from empty to non-empty or back. The mask is the only state kept between calls: it also feeds
 * the stick's hysteresis, and it is what a save state carries.
 */
#include "hosts/libretro/retro_pad.hpp"

#include <array>

namespace zemrak {

namespace {

// The pad's inputs, a bit each: the buttons, then the stick's directions.
enum Input : int {
    dpadUp,
    dpadDown,
    dpadLeft,
    dpadRight,
    buttonA,
    buttonStart,
    buttonSelect,
    stickUp,
    stickDown,
    stickLeft,
    stickRight,
    inputCount
};

struct PadKey {
    PcKey key;
    std::uint16_t inputs;  // the inputs that hold it
};

constexpr std::uint16_t bit(Input input) {
    return static_cast<std::uint16_t>(1U << input);
}

// clang-format off
constexpr std::array<PadKey, 6> padKeys{{
    {PcKey::up,     bit(dpadUp)    | bit(stickUp)},
    {PcKey::down,   bit(dpadDown)  | bit(stickDown)},
    {PcKey::left,   bit(dpadLeft)  | bit(stickLeft)},
    {PcKey::right,  bit(dpadRight) | bit(stickRight)},
    {PcKey::enter,  bit(buttonA)   | bit(buttonStart)},
    {PcKey::escape, bit(buttonSelect)},
}};
// clang-format on

constexpr std::uint16_t allInputs = (1U << inputCount) - 1;

// A direction of the stick, with the hysteresis: `position` along it, positive outwards.
bool stickHolds(int position, bool heldBefore) {
    // At 10000 the answer depends on the past: a direction already held stays held until below
    // 8192, one not held waits for 16384.
    return heldBefore ? position >= RetroPad::stickReleaseBelow
                      : position >= RetroPad::stickPressAt;
}

}  // namespace

std::vector<PadKeyChange> RetroPad::read(const PadReading& reading) {
    const auto held = [this](Input input) { return (held_ & bit(input)) != 0; };
    std::uint16_t now = 0;
    const auto set = [&now](Input input, bool on) {
        if (on) {
            now |= bit(input);
        }
    };
    set(dpadUp, reading.up);
    set(dpadDown, reading.down);
    set(dpadLeft, reading.left);
    set(dpadRight, reading.right);
    set(buttonA, reading.a);
    set(buttonStart, reading.start);
    set(buttonSelect, reading.select);
    set(stickUp, stickHolds(-reading.stickY, held(stickUp)));
    set(stickDown, stickHolds(reading.stickY, held(stickDown)));
    set(stickLeft, stickHolds(-reading.stickX, held(stickLeft)));
    set(stickRight, stickHolds(reading.stickX, held(stickRight)));

    std::vector<PadKeyChange> changes;
    // One pass for releases, then one for presses: going from up straight to down gives up
    // released, then down pressed.
    for (const bool pressed : {false, true}) {
        for (std::size_t slot = 0; slot < padKeys.size(); ++slot) {
            const bool before = (held_ & padKeys[slot].inputs) != 0;
            const bool after = (now & padKeys[slot].inputs) != 0;
            if (before != after && after == pressed) {
                // Slots 0 to 5 give the ids -1 to -6, so a key has the same id in its press and
                // its release.
                changes.push_back({padKeys[slot].key, pressed, -1 - static_cast<int>(slot)});
            }
        }
    }
    // Replaced only now, since the stick's hysteresis and the comparison above need the previous
    // mask.
    held_ = now;
    return changes;
}

bool RetroPad::resume(std::uint16_t held) {
    // The eleven inputs take bits 0 to 10; a bit from 11 up is refused.
    if ((held & ~allInputs) != 0) {
        return false;
    }
    held_ = held;
    return true;
}

}  // namespace zemrak
