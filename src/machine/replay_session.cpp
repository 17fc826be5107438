/*
 * Runs the game on a virtual host with keys and times taken from a script. The calls go in order:
 * startUp, then runFrame for each frame with checkGenerator after it, and closeGame at the end. A
 * departure from the recording is thrown as RecordingMismatch.
 */
#include "machine/replay_session.hpp"

#include <string>
#include <utility>

#include "core/frame_loop.hpp"
#include "machine/recording_mismatch.hpp"
#include "platform/clock.hpp"

namespace zemrak {

ReplaySession::ReplaySession(long long startHundredths, KeyScript script)
    : script_(std::move(script)),
      host_(script_.start() ? script_.start()->value : startTimeUnits(startHundredths)),
      game_(std::make_unique<Game>(host_)) {}

void ReplaySession::startUp() {
    // The namespace must be spelled out: inside the class, the plain name would find this method
    // itself.
    zemrak::startUp(*game_);
}

bool ReplaySession::runFrame() {
    ++frame_;
    std::optional<TimeUnits> startAt;
    if (const TimeMark* mark = script_.timeMarkFor(frame_)) {
        // A mark equal to the current time passes; an earlier one cannot be met, since the host's
        // time has already gone by it.
        if (mark->value < host_.now()) {
            throw RecordingMismatch(mark->line,
                                    "frame " + std::to_string(frame_) +
                                        " should start at at:" + std::to_string(mark->value) +
                                        ", but the time is already " + std::to_string(host_.now()));
        }
        startAt = mark->value;
    }
    // Keys and start time must be with the host before the frame runs.
    host_.type(script_.keysFor(frame_), startAt);
    return zemrak::runFrame(*game_);
}

void ReplaySession::checkGenerator(long long frame) const {
    const GeneratorCheck* check = script_.generatorCheckFor(frame);
    const std::uint32_t state = game_->platform.generator.state();
    if (check != nullptr && check->value != state) {
        throw RecordingMismatch(
            check->line, "after frame " + std::to_string(frame) +
                             " the generator should hold rng:" + std::to_string(check->value) +
                             ", not " + std::to_string(state));
    }
}

void ReplaySession::closeGame() {
    zemrak::closeGame(*game_);
}

}  // namespace zemrak
