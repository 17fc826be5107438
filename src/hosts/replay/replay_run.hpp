#pragma once

#include <iosfwd>

#include "hosts/replay/key_script.hpp"
#include "hosts/replay/replay_options.hpp"

namespace zemrak {

// Runs a parsed script as the options say, writing the trace to `trace` (when given) and the
// pictures. Returns the exit status: 0 after a normal run, 1 when the display refused a
// placement, 4 when a recording no longer replays (both reported on `errors`).
int runReplay(const ReplayOptions& options, KeyScript script, std::ostream* trace,
              std::ostream& errors);

}  // namespace zemrak
