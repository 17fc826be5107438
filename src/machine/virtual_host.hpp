#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/host.hpp"
#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// The virtual host's time: it moves only when the game waits, or when a recording says where a
// frame starts, so that a run is a pure function of its start, its keystrokes and those
// times. What the next frame finds typed is handed over beforehand; what the game shows and
// sounds is kept for the one who drives it.
class VirtualHost final : public Host {
public:
    explicit VirtualHost(TimeUnits start) : now_(start) {}
    // As if made anew at `start`, keeping the room the list of tones has grown to.
    void restart(TimeUnits start);

    TimeUnits now() override { return now_; }
    void waitUntil(TimeUnits until) override;
    // Moves the time to where the frame starts, if given, and types what was handed over.
    void collectKeys(KeyboardBuffer& keyboard) override;
    void showPage(const Page&) override { shownAt_ = now_; }
    void startTone(const ToneStart& tone) override { tones_.push_back(tone); }

    // What the next frame's key read finds typed, in order, and where it starts (never before
    // now()). The keystrokes must stay as they are until that frame has collected them.
    void type(std::span<const Keystroke> keys, std::optional<TimeUnits> startAt = std::nullopt);
    // The tones started since they were last taken, in order.
    std::vector<ToneStart>& tones() { return tones_; }
    std::vector<ToneStart> takeTones();
    // When a page was last shown.
    std::optional<TimeUnits> shownAt() const { return shownAt_; }

private:
    TimeUnits now_;
    std::span<const Keystroke> keys_;
    std::optional<TimeUnits> startAt_;
    std::vector<ToneStart> tones_;
    std::optional<TimeUnits> shownAt_;
};

}  // namespace zemrak
