/*
 * Plays a recorded key script back on two machines. advance() is where each frame is stepped and
 * checked, and it notes in the run how playing ended. One run is what the viewer sees, moved by
 * playNext and seek; the other goes ahead through lookAhead, which finds the end and leaves save
 * states in kept_. frameAt and seek restart from those states through runFrom and step on from
 * there.
 */
#include "machine/recording_player.hpp"

#include <algorithm>
#include <utility>

#include "platform/clock.hpp"
#include "platform/fatal_error.hpp"

namespace zemrak {

namespace {
// Without a start of its own, a script plays from noon, as the replay tool's does.
constexpr long long noonHundredths = 12LL * 3600 * 100;

TimeUnits startOf(const KeyScript& recording) {
    return recording.start() ? recording.start()->value : startTimeUnits(noonHundredths);
}
}  // namespace

// Members are built in the order they are declared: the start is read from recording_, since the
// parameter has been moved from by then.
RecordingPlayer::RecordingPlayer(KeyScript recording)
    : recording_(std::move(recording)),
      startTime_(startOf(recording_)),
      played_{Machine(startTime_), std::nullopt},
      lookingAhead_{Machine(startTime_), std::nullopt},
      endTime_(startTime_) {}

const RecordingEnd& RecordingPlayer::end() const {
    static const RecordingEnd notYetKnown;
    return end_ ? *end_ : notYetKnown;
}

// Returns true for a frame that was played, even when it also set the run's end: an Esc or a
// generator mismatch shows after the step, so that frame still counts and the next call returns
// false.
bool RecordingPlayer::advance(Run& run) const {
    if (run.end) {
        return false;
    }
    Machine& machine = run.machine;
    const long long next = machine.frame() + 1;
    if (next > recording_.lastFrame()) {
        run.end = RecordingEnd{RecordingEnd::Kind::lastFrame, "", 0};
        return false;
    }
    const TimeMark* mark = recording_.timeMarkFor(next);
    // With the machine at 520, a mark of 500 ends the run before the step, while one of 520 or
    // later is passed on to it.
    if (mark != nullptr && mark->value < machine.now()) {
        run.end = RecordingEnd{RecordingEnd::Kind::noLongerReplays,
                               "frame " + std::to_string(next) +
                                   " should start at at:" + std::to_string(mark->value) +
                                   ", but the time is already " + std::to_string(machine.now()),
                               mark->line};
        return false;
    }
    try {
        const StepReport& step = machine.step(
            recording_.keysFor(next), mark != nullptr ? std::optional(mark->value) : std::nullopt);
        const GeneratorCheck* check = recording_.generatorCheckFor(next);
        if (check != nullptr && check->value != machine.generatorState()) {
            run.end =
                RecordingEnd{RecordingEnd::Kind::noLongerReplays,
                             "after frame " + std::to_string(next) +
                                 " the generator should hold rng:" + std::to_string(check->value) +
                                 ", not " + std::to_string(machine.generatorState()),
                             check->line};
        } else if (step.escape) {
            run.end = RecordingEnd{RecordingEnd::Kind::escape, "", 0};
        }
    } catch (const FatalError& error) {
        run.end = RecordingEnd{RecordingEnd::Kind::gameStopped, error.what(), 0};
        return false;
    }
    return true;
}

bool RecordingPlayer::lookAhead(long long frames) {
    for (long long i = 0; i < frames && !end_; ++i) {
        if (advance(lookingAhead_)) {
            const StepReport& step = lookingAhead_.machine.lastStep();
            aheadFrame_ = step.frame;
            endTime_ = step.end;
            // A run restored from a state has no end set, so a state saved after the ending frame
            // would let playing go on past it.
            if (!lookingAhead_.end && step.frame % keepEvery_ == 0) {
                keep(lookingAhead_);
            }
        }
        if (lookingAhead_.end) {
            end_ = lookingAhead_.end;
            if (end_->kind == RecordingEnd::Kind::escape) {
                endTime_ = lookingAhead_.machine.close().end;
            }
        }
    }
    return endKnown();
}

void RecordingPlayer::keep(const Run& run) {
    const StepReport& step = run.machine.lastStep();
    kept_.push_back({step.frame, step.end, step.shownAt, run.machine.save()});
    if (kept_.size() > keptStatesAtMost) {
        // Every other state goes, and the states to come are kept twice as far apart.
        keepEvery_ *= 2;
        // With states at 32, 64 and so on, the 257th is frame 8224; the spacing becomes 64 and the
        // 128 multiples of 64 stay.
        std::erase_if(kept_, [&](const Kept& kept) { return kept.frame % keepEvery_ != 0; });
    }
}

RecordingPlayer::Run RecordingPlayer::runFrom(long long frame) const {
    // The search needs kept_ in ascending frames, which holds because one forward run appends to
    // it and erasing keeps the order. With states at 32, 64 and 96, frame 64 finds 96 and steps
    // back to 64.
    const auto after =
        std::upper_bound(kept_.begin(), kept_.end(), frame,
                         [](long long wanted, const Kept& kept) { return wanted < kept.frame; });
    if (after == kept_.begin()) {
        return {Machine(startTime_), std::nullopt};
    }
    return {Machine::fromSaveState(std::prev(after)->state), std::nullopt};
}

long long RecordingPlayer::frameAt(TimeUnits time) {
    // The last kept state shown at or before the time; the start when there is none.
    const auto after = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) {
        return !kept.shownAt || *kept.shownAt > time;
    });
    Run run = runFrom(after == kept_.begin() ? 0 : std::prev(after)->frame);
    while (advance(run)) {
        const std::optional<TimeUnits> shownAt = run.machine.lastStep().shownAt;
        if (!shownAt || *shownAt > time) {
            // The frame just played is the first one shown too late, so the answer is the one
            // before it.
            return run.machine.frame() - 1;
        }
    }
    return run.machine.frame();
}

PlayedFrame RecordingPlayer::playNext() {
    if (advance(played_)) {
        const StepReport& step = played_.machine.lastStep();
        return {step.tones, step.shownAt, step.end};
    }
    if (finished_) {
        return {{}, std::nullopt, played_.machine.now()};
    }
    // Set on the first call after the last frame, so that later calls do not close the machine
    // again.
    finished_ = true;
    if (played_.end && played_.end->kind == RecordingEnd::Kind::escape) {
        const StepReport& exit = played_.machine.close();
        return {exit.tones, std::nullopt, exit.end};
    }
    return {{}, std::nullopt, played_.machine.now()};
}

void RecordingPlayer::seek(long long frame) {
    const long long target = std::max<long long>(frame, 0);
    played_ = runFrom(target);
    // Cleared so that playNext can reach the exit sequence again after a seek back.
    finished_ = false;
    while (played_.machine.frame() < target && advance(played_)) {
    }
}

}  // namespace zemrak
