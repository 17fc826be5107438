#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "machine/save_state.hpp"
#include "platform/host.hpp"
#include "platform/keyboard_buffer.hpp"
#include "platform/page.hpp"
#include "platform/time_units.hpp"
#include "world/game_state.hpp"

namespace zemrak {

struct Game;

// What one step of the machine did: a frame, or the exit sequence after the frame that read Esc.
struct StepReport {
    // The frame that ran; for the exit sequence, the frame before it.
    long long frame = 0;
    // The keystroke the frame read; empty for the exit sequence.
    KeyText key;
    // The tones started during the step, in order, each with the time it starts.
    std::vector<ToneStart> tones;
    // When the frame's page was shown; the exit sequence shows none.
    std::optional<TimeUnits> shownAt;
    // The time when the step ended: the next frame starts here.
    TimeUnits end = 0;
    // The frame read Esc: the loop has ended, and close() runs the exit sequence.
    bool escape = false;
    // The step was the exit sequence.
    bool exit = false;
};

// The game on the virtual host's time, fed keystrokes a frame at a time: what every host
// drives. Its time moves only in the game's waits, so a run is a pure function of its start,
// its keystrokes and the times a recording gives its frames. A live host runs a frame at once
// and then shows its page and sounds its tones when the real clock reaches their times.
class Machine {
public:
    // Start-up at `start`, in units since the midnight before the run.
    explicit Machine(TimeUnits start);
    // Becomes what Machine(start) would be, its save state and every later step the same, in
    // the memory it has: a program that plays many flights starts each again in place.
    void restart(TimeUnits start);
    // A machine that goes on from a save state. Throws SaveStateError.
    static Machine fromSaveState(std::span<const std::uint8_t> bytes);
    Machine(Machine&&) noexcept;
    Machine& operator=(Machine&&) noexcept;
    ~Machine();

    // Runs the next frame. First, when `startAt` is given (a recording's at:U), the time moves
    // forward to it; it may not be before now() (std::invalid_argument, nothing run). Then the
    // keystrokes enter the keyboard buffer in order, one that finds it full being dropped, and
    // the frame runs to its end. Throws FatalError when the display refuses a placement: the
    // game has stopped, and the machine takes no more steps. Not after Esc (std::logic_error).
    const StepReport& step(std::span<const Keystroke> keys,
                           std::optional<TimeUnits> startAt = std::nullopt);
    // The keystroke the next step would read, were it given these keystrokes to type.
    KeyText nextKeyRead(std::span<const Keystroke> keys) const;
    // The exit sequence, once, after the step that read Esc or after endLoop()
    // (std::logic_error otherwise).
    const StepReport& close();
    // Ends the loop after the last step as Esc would, for a host asked to end, such as by the
    // closing of its window.
    void endLoop();

    // The frames run so far: the number of the last one.
    long long frame() const;
    // The loop has ended: a step read Esc, or the host ended it.
    bool loopEnded() const;
    // The exit sequence has run.
    bool closed() const;
    TimeUnits now() const;
    // The clock reading at now().
    float clock() const;
    std::uint32_t generatorState() const;
    const GameState& state() const;
    const Page& shownPage() const;
    // The last step's report; after start-up, or after loading a state, one of frame() with no
    // tones.
    const StepReport& lastStep() const;
    // The game itself: for the trace, and for drawing the report of a refused placement.
    Game& game();
    const Game& game() const;

    // Everything that decides the rest of the run and its picture, in the save state format:
    // always saveStateBytes long.
    std::vector<std::uint8_t> save() const;
    // Goes on from a save state instead; on a refusal (SaveStateError) the machine is unchanged.
    void load(std::span<const std::uint8_t> bytes);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace zemrak
