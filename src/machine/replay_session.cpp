#include "machine/replay_session.hpp"

#include <string>
#include <utility>

#include "core/frame_loop.hpp"
#include "machine/recording_mismatch.hpp"
#include "platform/clock.hpp"

namespace zemrak {

ReplaySession::ReplaySession(long long startHundredths, KeyScript script)
    : script_(std::move(script)),
      host_(script_.start() ? script_.start()->value : startTimeUnits(startHundredths), script_),
      game_(std::make_unique<Game>(host_)) {}

void ReplaySession::startUp() {
    zemrak::startUp(*game_);
}

bool ReplaySession::runFrame() {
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
