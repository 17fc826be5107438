#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.hpp"
#include "world/game_state.hpp"

namespace zemrak::soak {

// The game keeps its phase in four flags; these are the only combinations they may form.
enum class Phase { title, flight, wreck, ending };
inline constexpr int phaseCount = 4;
inline constexpr std::array<std::string_view, phaseCount> phaseNames{"title", "flight", "wreck",
                                                                     "ending"};

// The phase the flags onTitle, endingActive, crashed and inputEnabled describe; none when they
// describe no phase.
std::optional<Phase> phaseOf(const GameState& s);

// The rules every frame must leave intact in the state alone: the phase flags, flags of exactly
// 0 or 1, whole counters, the constant sizes, and every object where the display accepts it.
// One message per broken rule; empty when all hold.
std::vector<std::string> brokenStateRules(const GameState& s);

// Watches a run frame by frame: the state rules above, and the time rules that link one frame
// to the next.
class InvariantChecker {
public:
    explicit InvariantChecker(TimeUnits start) : lastFrameEnd_(start) {}

    // After a frame: `now` is the host's time, `tones` the tones started
    // since the last check.
    std::vector<std::string> afterFrame(const GameState& s, TimeUnits now,
                                        std::span<const ToneStart> tones);
    // After closeGame: the exit cue, and nothing after its last tone started.
    std::vector<std::string> afterExit(TimeUnits now, std::span<const ToneStart> tones);

private:
    // Tones follow one another without overlapping, inside the span checked; returns the start
    // of the last one, or the last check's time when there is none.
    TimeUnits checkTones(std::span<const ToneStart> tones, TimeUnits now,
                         std::vector<std::string>& broken);

    TimeUnits lastFrameEnd_;
    TimeUnits toneEnd_ = 0;
};

}  // namespace zemrak::soak
