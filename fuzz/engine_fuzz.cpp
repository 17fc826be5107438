// The game under arbitrary keystrokes, checked after every frame by the soak test's checks.
//
// The input is read as: one byte for the start time (below 128: that many seconds, modulo 60,
// after 23:59:00, so the run crosses midnight; else a time spread over the day), one byte whose
// lowest bit hands the flying to the soak test's pilot (the keys below then come on top of its
// own), and then one byte per keystroke: the high four bits are the frames to wait before it
// (0: the same frame as the one before, for bursts), the low four bits pick the key, with 15
// meaning no key but a wait of 16 times one more than the high bits. The run lasts to the last
// keystroke or wait, at most maxFrames frames, and ends with Esc.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "soak/checked_run.hpp"
#include "soak/pilot.hpp"

namespace {

using zemrak::Keystroke;
namespace keys = zemrak::keys;

// Long enough for a whole flight (the ship drifts across in about 300 frames) and a crash or the
// ending, short enough to try thousands of inputs a minute; the soak test plays the long runs.
constexpr long long maxFrames = 400;
constexpr long long midnightRunStart = (23LL * 60 + 59) * 6000;  // 23:59:00 in hundredths
constexpr long long hundredthsPerDay = 24LL * 360000;

constexpr std::array<Keystroke, 15> keyTable{
    Keystroke::extended(keys::right),  Keystroke::extended(keys::left),
    Keystroke::extended(keys::up),     Keystroke::extended(keys::down),
    Keystroke::extended(keys::right),  Keystroke::extended(keys::left),
    Keystroke::extended(keys::up),     Keystroke::extended(keys::down),
    Keystroke::character(keys::enter), Keystroke::character(keys::space),
    Keystroke::character('a'),         Keystroke::character(0xFF),
    Keystroke::extended(59),           Keystroke::extended(0xFF),
    Keystroke::character(keys::enter)};

long long startTime(std::uint8_t byte) {
    if (byte < 128) {
        return midnightRunStart + (byte % 60) * 100;
    }
    return (byte - 128) * (hundredthsPerDay / 128);
}

struct TypedKey {
    long long frame;
    Keystroke keystroke;
};

// The keystrokes the bytes from the third on describe, in frame order, and the frame the run
// lasts to: that of the last keystroke or wait, at most maxFrames.
std::vector<TypedKey> typedKeys(const std::uint8_t* data, std::size_t size, long long& lastFrame) {
    std::vector<TypedKey> typed;
    long long frame = 1;
    for (std::size_t i = 2; i < size && frame <= maxFrames; ++i) {
        const int wait = data[i] >> 4;
        const int key = data[i] & 15;
        if (key == 15) {
            frame += 16 * (wait + 1);
            continue;
        }
        frame += wait;
        if (frame <= maxFrames) {
            typed.push_back({frame, keyTable[static_cast<std::size_t>(key)]});
        }
    }
    lastFrame = std::min(frame, maxFrames);
    return typed;
}

void play(const std::uint8_t* data, std::size_t size) {
    zemrak::soak::CheckedRun run(startTime(size > 0 ? data[0] : 0));
    const bool piloted = size > 1 && (data[1] & 1) != 0;
    long long lastFrame = 0;
    const std::vector<TypedKey> typed = typedKeys(data, size, lastFrame);
    auto nextKey = typed.begin();
    while (run.frames() < lastFrame) {
        std::vector<Keystroke> frameKeys;
        for (; nextKey != typed.end() && nextKey->frame == run.frames() + 1; ++nextKey) {
            frameKeys.push_back(nextKey->keystroke);
        }
        if (piloted) {
            if (const std::optional<Keystroke> key = zemrak::soak::pilotKey(run.state())) {
                frameKeys.push_back(*key);
            }
        }
        run.frame(frameKeys);
    }
    run.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        play(data, size);
    } catch (const zemrak::soak::RunFailure& failure) {
        std::fprintf(stderr, "broken rule: %s\n", failure.what());
        __builtin_trap();
    }
    return 0;
}
