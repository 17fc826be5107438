/*
 * Turns one seeded generator into a repeatable stream of typing. For each frame nextFrame decides
 * whether keys come at all, then how many, and calls anyKey once per keystroke. All these draws
 * share random_, so adding or reordering one changes every later key of the run.
 */
#include "soak/random_typing.hpp"

namespace zemrak::soak {

namespace {

constexpr int burstMin = 10;
constexpr int burstMax = 20;

}  // namespace

RandomTyping::RandomTyping(std::uint64_t seed, double keysPerFrame)
    : random_(seed), keysPerFrame_(keysPerFrame) {}

std::vector<Keystroke> RandomTyping::nextFrame() {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // The draw lies in [0, 1), so a share of 1 types in every frame and 0 in none.
    if (chance(random_) >= keysPerFrame_) {
        return {};
    }
    // Of the frames with keystrokes: most get one, a few two or three, some a burst.
    const double kind = chance(random_);
    int count = 1;
    // The burst is tested first because such a value also passes 0.85.
    if (kind > 0.97) {
        count = std::uniform_int_distribution<int>(burstMin, burstMax)(random_);
    } else if (kind > 0.85) {
        count = std::uniform_int_distribution<int>(2, 3)(random_);
    }
    std::vector<Keystroke> keystrokes;
    keystrokes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        keystrokes.push_back(anyKey());
    }
    return keystrokes;
}

Keystroke RandomTyping::anyKey() {
    const int pick = std::uniform_int_distribution<int>(0, 99)(random_);
    // As 72 divides by 4, each arrow gets 18 of the 100 picks; pick 5 is left.
    if (pick < 72) {
        constexpr std::uint8_t arrows[] = {keys::right, keys::left, keys::up, keys::down};
        return Keystroke::extended(arrows[pick % 4]);
    }
    if (pick < 78) {
        return Keystroke::character(keys::enter);
    }
    if (pick < 84) {
        return Keystroke::character(keys::space);
    }
    std::uniform_int_distribution<int> code(1, 255);
    if (pick < 94) {
        // Starting from Esc makes the loop draw at least once.
        int character = keys::escape;
        while (character == keys::escape) {
            character = code(random_);
        }
        return Keystroke::character(static_cast<std::uint8_t>(character));
    }
    return Keystroke::extended(static_cast<std::uint8_t>(code(random_)));
}

}  // namespace zemrak::soak
