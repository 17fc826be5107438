#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/live_keyboard.hpp"
#include "machine/live_time.hpp"
#include "machine/recording_writer.hpp"
#include "platform/host.hpp"

namespace zemrak {

// What the window and the browser page have in common as the game's machine: the game's time
// on the real clock, the keyboard, and the session's recording. A host built on it supplies
// the sleep (handling its events meanwhile), the picture and the sound.
class LiveHost : public Host, public Sleeper {
public:
    explicit LiveHost(const RealClock& clock) : clock_(clock), time_(clock) {}

    TimeUnits now() final { return time_.now(); }
    void waitUntil(TimeUnits until) final { time_.waitUntil(until, *this); }
    // Counts the frame, lets its time catch up with the real clock, and hands over the
    // keystrokes typed since the frame before, noting both in the recording.
    void collectKeys(KeyboardBuffer& keyboard) final;
    void startTone(const ToneStart& tone) final;
    bool quitRequested() final { return quitRequested_; }

    // From now on the session goes into the recording, starting with its header and start.
    void record(RecordingWriter& recording, std::string_view program, std::string_view date);
    // After each frame's end, with the generator's state; `last` when no frame follows.
    void frameEnded(std::uint32_t generatorState, bool last);
    // A comment line in the recording, if there is one.
    void noteInRecording(std::string_view comment);
    // The frames run so far: the number of the frame running, or of the one that just ended.
    long long frame() const { return frame_; }
    // Keeps the tones started from now on, for takeTones: the trace lists them.
    void keepTones() { keepTones_ = true; }
    std::vector<ToneStart> takeTones();

    // Returns once a key has been typed after the call, or the program was asked to end.
    void waitForAnyKey();
    // Sleeps this long on the real clock, handling events.
    void sleepFor(std::int64_t nanoseconds);
    // The end of the last tone started, on the game's time.
    TimeUnits lastToneEnd() const { return lastToneEnd_; }

protected:
    const RealClock& clock() const { return clock_; }
    LiveKeyboard& keyboard() { return keyboard_; }
    // The time the keyboard's repeat counts in: the real clock's.
    LiveKeyboard::Time keyTime() const;
    void requestQuit() { quitRequested_ = true; }

    // Handles the events that have come in; called right before a frame collects its keys.
    virtual void handlePendingEvents() = 0;
    // Sounds the tone at its time.
    virtual void playTone(const ToneStart& tone) = 0;

private:
    const RealClock& clock_;
    LiveTime time_;
    LiveKeyboard keyboard_;
    RecordingWriter* recording_ = nullptr;
    long long frame_ = 0;
    bool keepTones_ = false;
    std::vector<ToneStart> tones_;
    TimeUnits lastToneEnd_ = 0;
    bool quitRequested_ = false;
};

}  // namespace zemrak
