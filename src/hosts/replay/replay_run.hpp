#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "hosts/replay/replay_options.hpp"
#include "hosts/replay/replay_outputs.hpp"
#include "hosts/shared/script_reader.hpp"
#include "machine/script_frames.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// Where a replay starts and where it ends, as the command line and the checked script decide.
struct ReplayPlan {
    // Start-up at this time, unless the run goes on from a save state.
    TimeUnits start = 0;
    std::optional<std::vector<std::uint8_t>> saveState;
    long long lastFrame = 0;
    // The script is a recording (it has at:U or rng:S): lines it has beyond an Esc that ended
    // the run mean that it no longer replays.
    bool recording = false;
};

// The plan of a run that starts up, for a script summed up as it was checked.
ReplayPlan planReplay(const ReplayOptions& options, const ScriptSummary& script);

// Runs a checked script as the plan says, into the outputs opened for it. Returns the exit
// status: 0 after a normal run, 1 when the display refused a placement, 4 when a recording no
// longer replays (both reported on `errors`; what was written so far is kept and completed).
// Throws WriteError when an output fails, leaving no picture, sound or save state half-written,
// and UnreadableScript when the script can no longer be read as it was checked.
int runReplay(const ReplayOptions& options, const ReplayPlan& plan, const ScriptInput& script,
              ReplayOutputs& outputs, std::ostream& errors);

}  // namespace zemrak
