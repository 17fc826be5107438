#pragma once

#include <array>
#include <random>

#include "machine/key_script.hpp"

namespace zemrak::bench {

inline constexpr long long scriptFrames = 2'000'000;

// Keys in about a third of the frames, mostly arrows, so that play passes through every phase
// but the ending: flights start, crash and return to the title over and over.
inline const KeyScript& randomScript() {
    static const KeyScript script = [] {
        KeyScript keys;
        std::mt19937_64 random(2024);
        constexpr std::array<Keystroke, 6> choices{
            Keystroke::extended(keys::right),  Keystroke::extended(keys::left),
            Keystroke::extended(keys::up),     Keystroke::extended(keys::down),
            Keystroke::character(keys::enter), Keystroke::character(keys::space)};
        std::uniform_int_distribution<std::size_t> pick(0, 2 * choices.size());
        for (long long frame = 1; frame <= scriptFrames; ++frame) {
            const std::size_t choice = pick(random);
            if (choice < choices.size()) {
                keys.append(frame, choices[choice]);
            }
        }
        return keys;
    }();
    return script;
}

}  // namespace zemrak::bench
