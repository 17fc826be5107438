#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/libretro/frontend_clock.hpp"
#include "hosts/libretro/retro_pad.hpp"
#include "machine/live_keyboard.hpp"
#include "machine/machine.hpp"
#include "platform/page.hpp"
#include "platform/tone_synth.hpp"

namespace zemrak {

class SessionRecording;

// A key of the frontend's keyboard going down or up, as libretro reports it.
struct KeyEvent {
    bool down = false;
    unsigned keycode = 0;
    std::uint32_t character = 0;
    std::uint16_t modifiers = 0;
};

// Everything of a session that decides what comes next: the machine's save state, and the
// core's own call count, keys and sound.
struct SessionState {
    std::int64_t calls = 0;
    TimeUnits start = 0;
    Page screen{};
    // When the machine's shown page, not yet on the screen, comes on.
    std::optional<TimeUnits> pageDueAt;
    std::vector<Keystroke> typedKeys;
    std::optional<Typematic::Repeat> repeat;
    std::uint16_t padHeld = 0;
    ToneSynth::Progress sound;
    std::vector<std::uint8_t> machine;
};

// The game as a frontend plays it that calls once per video frame at a steady rate: to the
// machine, a real clock that moves on by one video period a call. Each call runs the frames
// that become due by the clock, as a live host runs them when the real clock reaches their
// start; the screen then shows the page on it at the call's end, and the call's sound is the
// speaker's over exactly that period.
class CoreSession {
public:
    // Start-up at `start`.
    explicit CoreSession(TimeUnits start);

    // From now on the session goes into the recording, starting with its header and start.
    void record(SessionRecording& recording, std::string_view program, std::string_view date);
    // The session's end, in the recording: nothing goes into it afterwards.
    void endRecording();

    // One call: the pad and the keyboard's keys typed, then the frames that become due.
    void run(const PadReading& pad, std::span<const KeyEvent> keys);

    const Page& screen() const { return screen_; }
    std::span<const std::int16_t> sound() const { return sound_; }
    std::int64_t calls() const { return calls_; }
    const Machine& machine() const { return machine_; }
    // The game has ended and its last tone has sounded, or a failure was shown and a key
    // pressed after it: the frontend may close.
    bool finished() const;
    // The refused placement that stopped the game, in words, once it has happened.
    const std::optional<std::string>& failure() const { return failure_; }

    // Nothing when the game has stopped on a failure.
    std::optional<SessionState> save() const;
    // Goes on from a save state. Throws SaveStateError, the session unchanged.
    void load(const SessionState& state);

private:
    void type(const KeyEvent& key, Typematic::Time now);
    void runDueSteps(TimeUnits clock, Typematic::Time keyTime);
    void runFrame(TimeUnits clock, Typematic::Time keyTime);
    void addTones(const std::vector<ToneStart>& tones);

    Machine machine_;
    SessionRecording* recording_ = nullptr;
    std::int64_t calls_ = 0;
    TimeUnits start_;
    Page screen_;
    std::optional<TimeUnits> pageDueAt_;
    LiveKeyboard keyboard_;
    // Typed, and not yet collected by a frame.
    std::vector<Keystroke> typedKeys_;
    RetroPad pad_;
    ToneSynth synth_{soundSampleRateHz};
    std::array<std::int16_t, samplesPerCall> sound_{};
    std::optional<std::string> failure_;
    bool failureAcknowledged_ = false;
};

}  // namespace zemrak
