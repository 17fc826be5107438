#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "hosts/replay/replay_options.hpp"
#include "hosts/replay/replay_outputs.hpp"
#include "hosts/replay/replay_run.hpp"
#include "hosts/shared/script_reader.hpp"
#include "machine/script_frames.hpp"
#include "temporary_folder.hpp"

namespace zemrak::testing {

// A script replayed by the replay tool's engine from a file, its trace written to a file as the
// tool writes it, with what it said (naming the script `scriptName`) and the status it would end
// with.
struct TracedReplay {
    int status;
    std::string trace;
    std::string errors;
};

// Without `frames`, the run goes as far as the tool's own default takes it.
inline TracedReplay tracedReplay(const std::string& scriptText, const std::string& scriptName,
                                 std::optional<long long> frames = std::nullopt) {
    const TemporaryFolder folder;
    ReplayOptions options;
    options.scriptPath = scriptName;
    options.frames = frames;
    const std::string scriptPath = (folder.path() / "script.keys").string();
    std::ofstream(scriptPath, std::ios::binary) << scriptText;
    options.tracePath = (folder.path() / "trace.jsonl").string();
    std::ostringstream errors;
    int status = 0;
    {
        ScriptInput script(scriptPath);
        const ReplayPlan plan = planReplay(options, summarizeScript(script.firstReading()));
        ReplayOutputs outputs;
        openOutputs(options, outputs);
        status = runReplay(options, plan, script, outputs, errors);
    }
    std::ifstream trace(*options.tracePath, std::ios::binary);
    return {status,
            {std::istreambuf_iterator<char>(trace), std::istreambuf_iterator<char>()},
            errors.str()};
}

}  // namespace zemrak::testing
