#pragma once

#include <iosfwd>

#include "hosts/replay/replay_options.hpp"
#include "hosts/replay/replay_outputs.hpp"
#include "machine/key_script.hpp"

namespace zemrak {

// Runs a parsed script as the options say, into the outputs opened for them. Returns the exit
// status: 0 after a normal run, 1 when the display refused a placement, 4 when a recording no
// longer replays (both reported on `errors`; what was written so far is kept and completed). Throws
// WriteError when an output fails, leaving no picture or sound file half-written.
int runReplay(const ReplayOptions& options, const KeyScript& script, ReplayOutputs& outputs,
              std::ostream& errors);

}  // namespace zemrak
