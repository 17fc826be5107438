#pragma once

#include <chrono>
#include <optional>

#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// The PC keyboard's typematic repeat, made from key presses and releases: the key pressed last
// repeats its keystroke while it is held, first after half a second, then 30 times a second.
// Pressing another key, even one that types nothing, ends the repeat of the one before.
class Typematic {
public:
    using Time = std::chrono::microseconds;

    static constexpr Time delay{500'000};
    static constexpr int repeatsPerSecond = 30;

    // Where the repeat stands: what a host that saves its session keeps, to go on from it later
    // with the same repeats.
    struct Repeat {
        int key = 0;
        Keystroke keystroke;
        Time pressedAt{};
        long long repeats = 0;

        bool operator==(const Repeat&) const = default;
    };

    // The time to hand to press and nextRepeat: a steady clock, untouched by changes of the
    // time of day.
    static Time now() {
        return std::chrono::duration_cast<Time>(
            std::chrono::steady_clock::now().time_since_epoch());
    }

    void press(int key, Keystroke keystroke, Time at);
    void release(int key);
    void stop() { key_.reset(); }
    // The next repeat due at or before `now`, oldest first; call until there is none.
    std::optional<Keystroke> nextRepeat(Time now);

    // The key repeating, if one is held.
    std::optional<Repeat> repeat() const;
    void resume(const std::optional<Repeat>& repeat);

private:
    std::optional<int> key_;
    Keystroke keystroke_;
    Time pressedAt_{};
    long long repeats_ = 0;
};

}  // namespace zemrak
