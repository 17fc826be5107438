#pragma once

#include <algorithm>

#include "platform/host.hpp"

namespace zemrak::bench {

// A host whose waits return at once, so that a frame costs only its own work: time jumps to
// whatever the game waits for, and keys, pages and tones go nowhere. It counts the tones, so
// that a benchmark can tell when its scene played one it did not mean to.
class InstantHost final : public Host {
public:
    TimeUnits now() override { return now_; }
    void waitUntil(TimeUnits until) override { now_ = std::max(now_, until); }
    void collectKeys(KeyboardBuffer&) override {}
    void showPage(const Page&) override {}
    void startTone(const ToneStart&) override { ++tones_; }

    long long tones() const { return tones_; }

private:
    TimeUnits now_ = 12 * 3600 * 18 * unitsPerTick;  // about noon
    long long tones_ = 0;
};

}  // namespace zemrak::bench
