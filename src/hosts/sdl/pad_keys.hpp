#pragma once

#include <array>
#include <map>
#include <vector>

#include "machine/key_translation.hpp"

namespace zemrak {

// The controls of a game controller that play.
enum class PadButton { dpadUp, dpadDown, dpadLeft, dpadRight, a, start, back };

// A key of the keyboard that a controller presses or lets go. `id` tells the keys of every
// controller apart for the typematic; it is negative, apart from the keyboard's scancodes.
struct PadKey {
    PcKey key = PcKey::other;
    bool pressed = false;
    int id = 0;

    bool operator==(const PadKey&) const = default;
};

// What controllers do, as presses and releases of the keys they stand for, as players of ports
// expect: the d-pad and the left stick are the arrows, A and Start are Enter, Back is Esc. An
// arrow is held while the d-pad or the stick holds it. The stick holds a direction from half
// way out and lets it go when back within a quarter, so that a stick held near the middle does
// not chatter.
class PadKeys {
public:
    // Each axis runs from -32768 to 32767, down and right positive, as SDL has them.
    static constexpr int stickPressAt = 16384;
    static constexpr int stickReleaseBelow = 8192;

    std::vector<PadKey> button(int pad, PadButton button, bool pressed);
    // The left stick's position.
    std::vector<PadKey> stick(int pad, int x, int y);
    // The controller is gone: whatever it held is let go.
    std::vector<PadKey> removed(int pad);

private:
    // The keys of a controller, by slot: the four arrows, then A, Start and Back.
    static constexpr int slots = 7;
    struct Held {
        std::array<bool, slots> byButton{};
        std::array<bool, 4> byStick{};

        bool key(int slot) const { return byButton.at(slot) || (slot < 4 && byStick.at(slot)); }
    };

    // Sets what holds a slot, noting the change of the key it makes.
    static void update(int pad, Held& held, int slot, bool& holder, bool holds,
                       std::vector<PadKey>& changes);

    std::map<int, Held> pads_;
};

}  // namespace zemrak
