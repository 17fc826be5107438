#pragma once

#include <span>
#include <vector>

#include "machine/key_script.hpp"
#include "platform/host.hpp"
#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// A host whose time moves only when the game waits, and whose keys come from a script, so
// that a run is a pure function of its start time and its keys.
class VirtualHost final : public Host {
public:
    VirtualHost(TimeUnits start, const KeyScript& script) : now_(start), script_(script) {}

    TimeUnits now() override { return now_; }
    void waitUntil(TimeUnits until) override;
    // The script's keystrokes for the next frame, counted from frame 1, once the time has
    // moved to where a recording says the frame starts. Throws RecordingMismatch when that
    // is behind the time.
    void collectKeys(KeyboardBuffer& keyboard) override;
    void showPage(const Page&) override { shownAt_ = now_; }
    void startTone(const ToneStart& tone) override { tones_.push_back(tone); }

    // The tones started since the last call.
    std::vector<ToneStart> takeTones();
    // When the page shown last was shown.
    TimeUnits shownAt() const { return shownAt_; }

private:
    TimeUnits now_;
    KeyScript::Cursor script_;
    long long frame_ = 0;
    std::vector<ToneStart> tones_;
    TimeUnits shownAt_ = 0;
};

}  // namespace zemrak
