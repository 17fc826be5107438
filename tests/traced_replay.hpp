#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "hosts/replay/replay_options.hpp"
#include "hosts/replay/replay_outputs.hpp"
#include "hosts/replay/replay_run.hpp"
#include "machine/key_script.hpp"
#include "temporary_folder.hpp"

namespace zemrak::testing {

// A script replayed by the replay tool's engine, its trace written to a file as the tool
// writes it, with what it said and the status it would end with.
struct TracedReplay {
    int status;
    std::string trace;
    std::string errors;
};

inline TracedReplay tracedReplay(const KeyScript& script, const std::string& scriptName,
                                 long long frames = ReplayOptions{}.frames) {
    const TemporaryFolder folder;
    ReplayOptions options;
    options.scriptPath = scriptName;
    options.frames = frames;
    options.tracePath = (folder.path() / "trace.jsonl").string();
    std::ostringstream errors;
    int status = 0;
    {
        ReplayOutputs outputs;
        openOutputs(options, outputs);
        status = runReplay(options, script, outputs, errors);
    }
    std::ifstream trace(*options.tracePath, std::ios::binary);
    return {status,
            {std::istreambuf_iterator<char>(trace), std::istreambuf_iterator<char>()},
            errors.str()};
}

}  // namespace zemrak::testing
