#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/replay/replay_options.hpp"
#include "hosts/replay/replay_outputs.hpp"
#include "hosts/replay/replay_run.hpp"
#include "hosts/shared/script_reader.hpp"
#include "hosts/shared/signal_cleanup.hpp"
#include "hosts/shared/standard_streams.hpp"
#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"
#include "machine/key_script.hpp"

namespace {

using namespace zemrak;

constexpr std::string_view programName = "zemrak-replay";

// The exit statuses; a failure nobody foresaw shares 1 with a refused placement.
constexpr int ranWell = 0;
constexpr int internalFailure = 1;
constexpr int badCommand = 2;
constexpr int outputFailed = 3;
// runReplay gives 4 itself, for a recording that no longer replays.

int report(const std::string& message, int status) {
    std::cerr << programName << ": " << message << '\n';
    return status;
}

// Help and version text; standard output may be a full disk or a closed pipe too.
int print(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    try {
        TextOutput out("-");
        out.writeLine(text);
        out.close();
    } catch (const WriteError& error) {
        return report(error.what(), outputFailed);
    }
    return ranWell;
}

int replay(const std::vector<std::string_view>& args) {
    ReplayOptions options;
    try {
        options = parseReplayOptions(args);
    } catch (const UsageError& error) {
        std::cerr << programName << ": " << error.what() << "\n(" << programName
                  << " --help lists the options)\n";
        return badCommand;
    }
    if (options.help) {
        return print(replayUsage());
    }
    if (options.version) {
        return print(std::string(programName) + " " ZEMRAK_VERSION);
    }
    if (const std::optional<std::string> clash = findNameClash(options)) {
        return report(*clash, badCommand);
    }

    KeyScript script;
    try {
        script = parseKeyScript(readScript(options.scriptPath));
    } catch (const UnreadableScript& error) {
        return report(error.what(), badCommand);
    } catch (const ScriptError& error) {
        return report(escapedExcerpt(scriptName(options.scriptPath), nameExcerptBytes) + ":" +
                          std::to_string(error.line()) + ": " + error.reason(),
                      badCommand);
    }
    if (options.startGiven && script.start()) {
        return report(escapedExcerpt(scriptName(options.scriptPath), nameExcerptBytes) + ":" +
                          std::to_string(script.start()->line) +
                          ": the recording starts at its own time; --start cannot be given with it",
                      badCommand);
    }

    try {
        ReplayOutputs outputs;
        openOutputs(options, outputs);
        return runReplay(options, script, outputs, std::cerr);
    } catch (const WriteError& error) {
        return report(error.what(), outputFailed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    occupyClosedStandardStreams();
    removeTemporaryFilesOnSignals();
    try {
        return replay(std::vector<std::string_view>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        return report(error.what(), internalFailure);
    }
}
