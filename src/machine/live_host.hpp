#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

    // The same a piece at a time, for a host whose own timer calls in (the browser's page):
    // does what has become due on the real clock, and returns the moment, in nanoseconds since
    // midnight, from which it has more to do, or nothing once the exit sequence has sounded.
    // The trace and afterFrame as for play(), given with every call.
    std::optional<std::int64_t> advance(LineSink* trace,
                                        const std::function<void(const Machine&)>& afterFrame = {});
    // How the game came to its exit sequence, once advance() has returned nothing.
    LiveEnding ending() const { return escape_ ? LiveEnding::escape : LiveEnding::quitRequested; }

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
    // Where a session stands between calls of advance().
    enum class Stage { starting, beforeFrame, presenting, presentingExit, over };

    // The next frame, once the real clock has reached its start.
    void runFrame();
    // The step's tones and then its page, each once the real clock has reached its time; the
    // moment of the next one that has not, or nothing when all have gone out.
    std::optional<std::int64_t> present(const StepReport& step);
    // After a frame has gone out: its trace line, its end in the recording, and on to the
    // next frame or to the exit sequence.
    void frameDone(LineSink* trace, const std::function<void(const Machine&)>& afterFrame);
    void noteInRecording(std::string_view comment);

    const RealClock& clock_;
    Machine machine_;
    LiveKeyboard keyboard_;
    RecordingWriter* recording_ = nullptr;
    TimeUnits lastToneEnd_ = 0;
    bool quitRequested_ = false;
    Stage stage_ = Stage::starting;
    std::size_t tonesSounded_ = 0;  // of the step going out
    bool escape_ = false;
};

}  // namespace zemrak
