#include "hosts/libretro/core_session.hpp"

#include <utility>

#include "hosts/libretro/retro_keys.hpp"
#include "hosts/libretro/session_recording.hpp"
#include "machine/fnv1a.hpp"
#include "platform/fatal_error.hpp"
#include "platform/fatal_report.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// The keystrokes a frame is given beyond the room in the keyboard buffer are lost there
// anyway, so no more are kept for it: the state has room for this many.
constexpr std::size_t keptKeystrokes = KeyboardBuffer::capacity;
// A session starts at a time of day.
constexpr TimeUnits latestStart = ticksPerDay * unitsPerTick;

void keep(std::vector<Keystroke>& kept, const std::vector<Keystroke>& typed) {
    for (const Keystroke keystroke : typed) {
        if (kept.size() < keptKeystrokes) {
            kept.push_back(keystroke);
        }
    }
}

std::uint64_t fingerprint(const Machine& machine) {
    return fnv1a64(machine.save());
}

}  // namespace

CoreSession::CoreSession(TimeUnits start)
    : machine_(start), start_(start), screen_(machine_.shownPage()) {}

void CoreSession::record(SessionRecording& recording, std::string_view program,
                         std::string_view date) {
    recording_ = &recording;
    recording.begin(program, date, start_, fingerprint(machine_));
}

void CoreSession::endRecording() {
    if (recording_ != nullptr && !recording_->ended()) {
        recording_->finish(machine_.frame(), machine_.generatorState());
    }
    recording_ = nullptr;
}

void CoreSession::run(const PadReading& pad, std::span<const KeyEvent> keys) {
    ++calls_;
    const TimeUnits clock = start_ + unitsAfterCalls(calls_);
    const Typematic::Time keyTime = keyTimeAfterCalls(calls_);
    bool pressed = false;
    for (const PadKeyChange& change : pad_.read(pad)) {
        if (change.pressed) {
            KeyPress press;
            press.key = change.key;
            keyboard_.press(change.id, press, keyTime);
            pressed = true;
        } else {
            keyboard_.release(change.id, keyTime);
        }
    }
    for (const KeyEvent& key : keys) {
        type(key, keyTime);
        pressed = pressed || key.down;
    }
    if (failure_) {
        failureAcknowledged_ = failureAcknowledged_ || pressed;
    } else {
        runDueSteps(clock, keyTime);
    }
    // Kept in the session's own state, so that a save between calls holds them.
    keep(typedKeys_, keyboard_.take(keyTime));
    synth_.render(sound_);
}

bool CoreSession::finished() const {
    if (failure_) {
        return failureAcknowledged_;
    }
    return machine_.closed() && synth_.position() >= synth_.tonesEnd();
}

void CoreSession::type(const KeyEvent& key, Typematic::Time now) {
    if (!key.down) {
        keyboard_.release(static_cast<int>(key.keycode), now);
        return;
    }
    const int id = static_cast<int>(key.keycode);
    const KeyMeaning meaning = keyboard_.press(id, pcKeyPress(key.keycode, key.modifiers), now);
    if (meaning.typesText) {
        keyboard_.typeText(utf8Text(key.character), now);
    }
    // A character without a key of its own is typed once: no release of it will come.
    if (key.keycode == 0) {
        keyboard_.release(id, now);
    }
}

void CoreSession::runDueSteps(TimeUnits clock, Typematic::Time keyTime) {
    if (pageDueAt_ && *pageDueAt_ <= clock) {
        screen_ = machine_.shownPage();
        pageDueAt_.reset();
    }
    try {
        // A frame is due once the clock has reached its start, as is the exit sequence after
        // the frame that read Esc.
        while (!machine_.closed() && machine_.now() <= clock) {
            if (machine_.loopEnded()) {
                addTones(machine_.close().tones);
            } else {
                runFrame(clock, keyTime);
            }
        }
    } catch (const FatalError& error) {
        Display& display = machine_.game().platform.display;
        drawFatalReport(display, error);
        screen_ = display.shownPage();
        pageDueAt_.reset();
        failure_ = error.what();
    }
}

void CoreSession::runFrame(TimeUnits clock, Typematic::Time keyTime) {
    std::vector<Keystroke> keys = std::exchange(typedKeys_, {});
    keep(keys, keyboard_.take(keyTime));
    if (recording_ != nullptr) {
        recording_->frameStarted(machine_.frame() + 1, keys);
    }
    const StepReport& report = machine_.step(keys);
    addTones(report.tones);
    if (report.shownAt) {
        if (*report.shownAt <= clock) {
            screen_ = machine_.shownPage();
            pageDueAt_.reset();
        } else {
            pageDueAt_ = report.shownAt;
        }
    }
    if (recording_ != nullptr && !recording_->ended()) {
        recording_->frameEnded(report.frame, machine_.generatorState(), report.escape,
                               fingerprint(machine_));
    }
}

void CoreSession::addTones(const std::vector<ToneStart>& tones) {
    // Sample 0 sounds at the session's start.
    for (ToneStart tone : tones) {
        tone.start -= start_;
        synth_.add(sampledTone(tone, soundSampleRateHz));
    }
}

std::optional<SessionState> CoreSession::save() const {
    if (failure_) {
        return std::nullopt;
    }
    return SessionState{calls_,         start_,
                        screen_,        pageDueAt_,
                        typedKeys_,     keyboard_.repeat(),
                        pad_.held(),    synth_.progress(),
                        machine_.save()};
}

void CoreSession::load(const SessionState& state) {
    RetroPad pad;
    const bool repeatPossible =
        !state.repeat || (state.repeat->repeats >= 0 && state.repeat->pressedAt.count() >= 0);
    // The sound has been rendered for every call, and the start is a time of day: this keeps
    // the clock far from overflowing.
    const bool timesPossible = state.calls >= 0 && state.start >= 0 && state.start < latestStart &&
                               state.sound.position == state.calls * samplesPerCall;
    if (!timesPossible || state.typedKeys.size() > keptKeystrokes || !repeatPossible ||
        !pad.resume(state.padHeld)) {
        throw SaveStateError("not a save state of this version: the core's part is damaged");
    }
    Machine machine = Machine::fromSaveState(state.machine);
    // Every call ends with the frames due run, so the game's time is never behind the clock
    // (until the game has ended), and a page still to come comes between the two.
    const TimeUnits clock = state.start + unitsAfterCalls(state.calls);
    const bool pageDuePossible =
        !state.pageDueAt || (*state.pageDueAt > clock && *state.pageDueAt <= machine.now());
    if ((!machine.closed() && machine.now() < clock) || !pageDuePossible) {
        throw SaveStateError(
            "not a save state of this version: the game's time and the core's clock disagree");
    }
    // The last check, as the synthesiser takes the sound only when it is sound.
    if (!synth_.resume(state.sound)) {
        throw SaveStateError("not a save state of this version: its sound is damaged");
    }
    machine_ = std::move(machine);
    calls_ = state.calls;
    start_ = state.start;
    screen_ = state.screen;
    pageDueAt_ = state.pageDueAt;
    typedKeys_ = state.typedKeys;
    keyboard_.resume(state.repeat);
    pad_ = pad;
    failure_.reset();
    failureAcknowledged_ = false;
    if (recording_ != nullptr && !recording_->ended()) {
        recording_->wentBackTo(machine_.frame(), fingerprint(machine_));
    }
}

}  // namespace zemrak
