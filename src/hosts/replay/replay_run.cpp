#include "hosts/replay/replay_run.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "hosts/replay/run_sound.hpp"
#include "hosts/shared/standard_streams.hpp"
#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"
#include "machine/machine.hpp"
#include "machine/recording_mismatch.hpp"
#include "machine/script_frames.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"
#include "platform/fatal_error.hpp"

namespace zemrak {

namespace {

// Sees every step of the run: the start-up (frame 0 of a run that does not go on from a save
// state), each frame, and the exit sequence.
using Observer = std::function<void(const StepReport&, Machine&)>;

// A line of the script that the run never reached, because an Esc ended it first.
struct Unplayed {
    long long frame;
    std::int64_t line;
};

// How a run ended, when not as planned.
struct Outcome {
    std::optional<FatalError> refusal;
    std::optional<RecordingMismatch> mismatch;
    std::optional<Unplayed> unplayed;
};

Machine startMachine(const ReplayPlan& plan) {
    return plan.saveState ? Machine::fromSaveState(*plan.saveState) : Machine(plan.start);
}

// Frames until Esc ends the loop or until the plan's last frame has ended, then, after an Esc,
// the exit sequence; `beforeEscape` sees the machine before the frame that reads Esc, and
// `atTheEnd` after the last frame of a run that no Esc ended. A recording's check
// of a frame comes after the frame is observed. The script's lines for frames the machine has
// already run (a save state's, and a recording's start) are passed over.
Outcome play(Machine& machine, ScriptSource& source, const ReplayPlan& plan,
             const Observer& observe, const std::function<void(const Machine&)>& beforeEscape,
             const std::function<void(const Machine&)>& atTheEnd) {
    ScriptFrameReader reader(source);
    const ScriptFrame* next = reader.next();
    while (next != nullptr && next->frame <= machine.frame()) {
        next = reader.next();
    }
    Outcome outcome;
    try {
        if (!plan.saveState) {
            observe(machine.lastStep(), machine);
        }
        while (!machine.loopEnded() && machine.frame() < plan.lastFrame) {
            const long long frame = machine.frame() + 1;
            const ScriptFrame* items = next != nullptr && next->frame == frame ? next : nullptr;
            std::optional<TimeUnits> startAt;
            if (items != nullptr && items->startAt) {
                const TimeMark& mark = *items->startAt;
                if (mark.value < machine.now()) {
                    throw RecordingMismatch(
                        mark.line, "frame " + std::to_string(frame) + " should start at at:" +
                                       std::to_string(mark.value) + ", but the time is already " +
                                       std::to_string(machine.now()));
                }
                startAt = mark.value;
            }
            const std::span<const Keystroke> typed =
                items != nullptr ? items->typed() : std::span<const Keystroke>{};
            if (machine.nextKeyRead(typed).is(keys::escape)) {
                beforeEscape(machine);
            }
            observe(machine.step(typed, startAt), machine);
            if (items != nullptr && items->check &&
                items->check->value != machine.generatorState()) {
                throw RecordingMismatch(
                    items->check->line,
                    "after frame " + std::to_string(frame) +
                        " the generator should hold rng:" + std::to_string(items->check->value) +
                        ", not " + std::to_string(machine.generatorState()));
            }
            if (items != nullptr) {
                next = reader.next();
            }
        }
        if (!machine.loopEnded()) {
            atTheEnd(machine);
        }
        if (machine.loopEnded() && !machine.closed()) {
            if (next != nullptr) {
                outcome.unplayed = Unplayed{next->frame, next->line};
            }
            observe(machine.close(), machine);
        }
    } catch (const FatalError& refusal) {
        outcome.refusal = refusal;
    } catch (const RecordingMismatch& mismatch) {
        outcome.mismatch = mismatch;
    }
    return outcome;
}

// How long the run's sound is, found by playing the run once without outputs: cheap beside
// rendering the sound, and it lets the WAV header be right from its first byte. A run whose
// sound would not fit in a WAV file is known to be one as soon as it passes the limit.
std::int64_t soundSamples(const ReplayPlan& plan, const ScriptInput& script) {
    Machine machine = startMachine(plan);
    const TimeUnits start = machine.now();
    TimeUnits end = start;
    struct TooLong {};
    try {
        const auto source = script.readAgain();
        play(
            machine, *source, plan,
            [&](const StepReport& step, Machine&) {
                end = std::max(end, step.end);
                for (const ToneStart& tone : step.tones) {
                    end = std::max(end, tone.start + tone.length);
                }
                if (RunSound::samplesFor(start, end) > WavWriter::maxSamples) {
                    throw TooLong{};
                }
            },
            [](const Machine&) {}, [](const Machine&) {});
    } catch (const TooLong&) {
    }
    end = std::max(end, machine.now());
    return RunSound::samplesFor(start, end);
}

void writeSaveState(FileOutput& output, const Machine& machine) {
    const std::vector<std::uint8_t> bytes = machine.save();
    if (std::fwrite(bytes.data(), 1, bytes.size(), output.stream()) != bytes.size()) {
        throw WriteError(output.name(), systemReason(errno));
    }
}

}  // namespace

ReplayPlan planReplay(const ReplayOptions& options, const ScriptSummary& script) {
    ReplayPlan plan;
    plan.start = script.start ? script.start->value : startTimeUnits(options.startHundredths);
    plan.recording = script.recording;
    plan.lastFrame = options.frames.value_or(defaultLastFrame(script.lastFrame, script.recording));
    return plan;
}

int runReplay(const ReplayOptions& options, const ReplayPlan& plan, const ScriptInput& script,
              ReplayOutputs& outputs, std::ostream& errors) {
    const std::string scriptName =
        escapedExcerpt(zemrak::scriptName(options.scriptPath), nameExcerptBytes);
    Machine machine = startMachine(plan);
    std::optional<RunSound> sound;
    if (outputs.wav) {
        sound.emplace(machine.now(), soundSamples(plan, script), outputs.wav->stream(),
                      outputs.wav->name());
    }
    bool saved = false;
    // The state after the run's last frame: the frame before the one that reads Esc, or the
    // last frame the run goes to.
    const auto keepState = [&](const Machine& last) {
        if (outputs.saveState) {
            writeSaveState(*outputs.saveState, last);
            saved = true;
        }
    };
    bool firstLine = true;
    // One buffer for every line of the trace.
    std::string traceLine;
    Outcome outcome;
    try {
        const auto source = script.readAgain();
        outcome = play(
            machine, *source, plan,
            [&](const StepReport& step, Machine& stepped) {
                Game& game = stepped.game();
                if (outputs.trace) {
                    // Making a line hashes the screen, most of a frame's cost: only when wanted.
                    traceLine.clear();
                    if (step.exit) {
                        appendExitTraceLine(traceLine, game, step.tones);
                    } else {
                        appendFrameTraceLine(traceLine, step.frame, game, step.tones);
                    }
                    outputs.trace->writeLine(traceLine);
                    // The first line shows at once whether the trace can be written at all.
                    if (std::exchange(firstLine, false)) {
                        outputs.trace->flush();
                    }
                }
                if (outputs.png && !step.exit && step.frame > 0 && outputs.png->wants(step.frame)) {
                    outputs.png->write(step.frame, stepped.shownPage());
                }
                if (sound) {
                    sound->play(step.tones, step.end);
                }
            },
            keepState, keepState);
    } catch (const ScriptError& error) {
        throw UnreadableScript(scriptName + ":" + std::to_string(error.line()) +
                               ": changed while it was replayed: " + error.reason());
    }
    if (sound) {
        sound->finish();
        outputs.wav->finish();
    }
    if (outputs.trace) {
        outputs.trace->close();
    }
    if (saved) {
        outputs.saveState->finish();
    }
    if (outcome.refusal) {
        errors << outcome.refusal->what() << '\n' << FatalError::farewell << '\n';
        return 1;
    }
    const auto reportLine = [&](std::int64_t line) -> std::ostream& {
        return errors << "zemrak-replay: " << scriptName << ':' << line << ": ";
    };
    if (outcome.mismatch) {
        reportLine(outcome.mismatch->line())
            << "the recording no longer replays: " << outcome.mismatch->what() << '\n';
        return 4;
    }
    if (outcome.unplayed) {
        const std::string ended = "Esc ended the run in frame " + std::to_string(machine.frame());
        if (plan.recording) {
            reportLine(outcome.unplayed->line)
                << "the recording no longer replays: " << ended
                << ", but the recording goes on to frame " << outcome.unplayed->frame << '\n';
            return 4;
        }
        reportLine(outcome.unplayed->line)
            << ended << ": the keystrokes from this line on were never typed\n";
    }
    return 0;
}

}  // namespace zemrak
