/*
 * Turns controller buttons and stick positions into presses and releases of keyboard keys. Button
 * and stick input both go through `update`, which reports a change when the key as a whole
 * changes. What each controller holds is kept in `pads_`, created at its first input and dropped
 * on removal.
 */
#include "hosts/sdl/pad_keys.hpp"

#include <cstdlib>

namespace zemrak {

namespace {

constexpr std::array<PcKey, 7> keyOfSlot{
    PcKey::up, PcKey::down, PcKey::left, PcKey::right, PcKey::enter, PcKey::enter, PcKey::escape,
};
constexpr int upSlot = 0;
constexpr int downSlot = 1;
constexpr int leftSlot = 2;
constexpr int rightSlot = 3;

int slotOf(PadButton button) {
    return static_cast<int>(button);
}

// Needs `pad` to be zero or more to stay negative: pad 0, slot 0 gives -1, and pad 1, slot 2 gives
// -10. A and Start share Enter but differ in id.
int idOf(int pad, int slot) {
    return -(1 + pad * static_cast<int>(keyOfSlot.size()) + slot);
}

// Whether the stick, `out` along a direction, holds it.
bool stickHolds(bool held, int out) {
    return out >= (held ? PadKeys::stickReleaseBelow : PadKeys::stickPressAt);
}

}  // namespace

// `holder` must refer into `held`, or the two readings of the key could not differ.
void PadKeys::update(int pad, Held& held, int slot, bool& holder, bool holds,
                     std::vector<PadKey>& changes) {
    const bool before = held.key(slot);
    holder = holds;
    const bool after = held.key(slot);
    if (before != after) {
        changes.push_back({keyOfSlot.at(slot), after, idOf(pad, slot)});
    }
}

std::vector<PadKey> PadKeys::button(int pad, PadButton button, bool pressed) {
    std::vector<PadKey> changes;
    Held& held = pads_[pad];
    const int slot = slotOf(button);
    update(pad, held, slot, held.byButton.at(slot), pressed, changes);
    return changes;
}

std::vector<PadKey> PadKeys::stick(int pad, int x, int y) {
    std::vector<PadKey> changes;
    Held& held = pads_[pad];
    const std::array<std::pair<int, int>, 4> directions{
        {{upSlot, -y}, {downSlot, y}, {leftSlot, -x}, {rightSlot, x}}};
    for (const auto& [slot, out] : directions) {
        bool& holder = held.byStick.at(slot);
        update(pad, held, slot, holder, stickHolds(holder, out), changes);
    }
    return changes;
}

std::vector<PadKey> PadKeys::removed(int pad) {
    std::vector<PadKey> changes;
    const auto found = pads_.find(pad);
    if (found == pads_.end()) {
        return changes;
    }
    // An arrow held by both d-pad and stick gets one release.
    for (int slot = 0; slot < slots; ++slot) {
        if (found->second.key(slot)) {
            changes.push_back({keyOfSlot.at(slot), false, idOf(pad, slot)});
        }
    }
    pads_.erase(found);
    return changes;
}

}  // namespace zemrak
