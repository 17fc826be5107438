#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "machine/line_sink.hpp"
#include "machine/live_keyboard.hpp"
#include "machine/live_time.hpp"
#include "machine/machine.hpp"
#include "machine/recording_writer.hpp"

namespace zemrak {

// How a live game came to its exit sequence.
enum class LiveEnding { escape, quitRequested };

// What the window and the browser page have in common: the machine driven on the real clock,
// the keyboard, and the session's recording. Each frame runs at once when the real clock
// reaches its start; its tones and its page then go out when the real clock reaches their
// times, and keys typed meanwhile go to the next frame. A frame that finds the real clock more
// than a tick ahead (the machine was suspended, stopped or too slow) starts at the real
// clock's time instead, which the recording notes. A host built on it supplies the sleep
// (handling its events meanwhile), the picture and the sound.
class LiveHost : public Sleeper {
public:
    // The machine starts up at the real time of day.
    explicit LiveHost(const RealClock& clock);

    // From now on the session goes into the recording, starting with its header and start.
    void record(RecordingWriter& recording, std::string_view program, std::string_view date);
    // Plays the game from its first frame to the end of its exit sequence. With a trace, it
    // writes the trace lines zemrak-replay writes: one after start-up, one after each frame and
    // one after the exit sequence. `afterFrame` runs after each frame. A FatalError from the
    // game leaves it as it comes, the trace and the recording holding what was played before.
    LiveEnding play(LineSink* trace, const std::function<void(const Machine&)>& afterFrame = {});

    // Handles the events that have come in and takes the keystrokes typed since the last
    // call, oldest first: what a frame is about to read.
    std::vector<Keystroke> collectTyped();

    Machine& machine() { return machine_; }
    // The frames run so far.
    long long frame() const { return machine_.frame(); }
    // Returns once a key has been typed after the call, or the program was asked to end.
    void waitForAnyKey();
    // Sleeps this long on the real clock, handling events.
    void sleepFor(std::int64_t nanoseconds);
    // The end of the last tone sounded, on the game's time.
    TimeUnits lastToneEnd() const { return lastToneEnd_; }
    bool quitRequested() const { return quitRequested_; }

protected:
    const RealClock& clock() const { return clock_; }
    LiveKeyboard& keyboard() { return keyboard_; }
    // The time the keyboard's repeat counts in: the real clock's.
    LiveKeyboard::Time keyTime() const;
    void requestQuit() { quitRequested_ = true; }

    // Handles the events that have come in; called right before a frame collects its keys.
    virtual void handlePendingEvents() = 0;
    virtual void showPage(const Page& shown) = 0;
    // Sounds the tone, now that the real clock has reached its start.
    virtual void playTone(const ToneStart& tone) = 0;

private:
    // Sleeps until the real clock reaches this time of the game's.
    void waitFor(TimeUnits time);
    // The step's tones and page, each when the real clock reaches its time.
    void present(const StepReport& step);
    void noteInRecording(std::string_view comment);

    const RealClock& clock_;
    Machine machine_;
    LiveKeyboard keyboard_;
    RecordingWriter* recording_ = nullptr;
    TimeUnits lastToneEnd_ = 0;
    bool quitRequested_ = false;
};

}  // namespace zemrak
