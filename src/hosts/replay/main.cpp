/*
 * Runs a key script or a recording from the command line and turns each kind of failure into an
 * exit status. Control goes through replay: the arguments become ReplayOptions, the script is read
 * once for a summary, and options, summary and any save state make up the plan handed to
 * runReplay. Checks that need no output come first, so a refused command leaves no output opened.
 * The clash checks are split because the frames of the run are known only after the script and the
 * save state are read.
 */
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/replay/replay_options.hpp"
#include "hosts/replay/replay_outputs.hpp"
#include "hosts/replay/replay_run.hpp"
#include "hosts/replay/save_state_file.hpp"
#include "hosts/shared/script_reader.hpp"
#include "hosts/shared/signal_cleanup.hpp"
#include "hosts/shared/standard_streams.hpp"
#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"
#include "machine/machine.hpp"
#include "machine/script_frames.hpp"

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
    // writeLine adds a newline of its own, so one is taken off here; the usage text ends with one
    // and the version text does not.
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    try {
        TextOutput out("-");
        out.writeLine(text);
        // Closing here brings out a failure of the buffered write while it can still be reported;
        // the destructor reports nothing.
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

    // Constructed inside the try below, but needed again by runReplay, so it lives out here as an
    // optional.
    std::optional<ScriptInput> script;
    ScriptSummary summary;
    // The local name hides the function of the same name from here on, its own initializer
    // included, hence the zemrak:: in front.
    const std::string scriptName =
        escapedExcerpt(zemrak::scriptName(options.scriptPath), nameExcerptBytes);
    // Two levels of try: what finishFirstReading throws inside the inner handler leaves that
    // handler and lands in the outer ones, so it takes the place of the ScriptError being
    // reported.
    try {
        script.emplace(options.scriptPath);
        try {
            summary = summarizeScript(script->firstReading());
        } catch (const ScriptError& error) {
            // A script too long is refused as that, even when a wrong line comes first.
            script->finishFirstReading();
            return report(scriptName + ":" + std::to_string(error.line()) + ": " + error.reason(),
                          badCommand);
        }
    } catch (const UnreadableScript& error) {
        return report(error.what(), badCommand);
    } catch (const std::bad_alloc&) {
        return report(scriptName + ": too large for the memory there is", badCommand);
    }
    // parseReplayOptions cannot make this check, since whether the script brings its own start
    // time shows only once it has been read.
    if (options.startGiven && summary.start) {
        return report(scriptName + ":" + std::to_string(summary.start->line) +
                          ": the recording starts at its own time; --start cannot be given with it",
                      badCommand);
    }

    ReplayPlan plan = planReplay(options, summary);
    // Stays 0 without a save state, which makes 1 the first frame handed to findPictureClash.
    long long stateFrame = 0;
    if (options.loadStatePath) {
        const std::string stateName =
            escapedExcerpt(zemrak::scriptName(*options.loadStatePath), nameExcerptBytes);
        try {
            plan.saveState = readSaveStateFile(*options.loadStatePath);
            // A machine is built from the state just to learn its frame, which also brings out a
            // SaveStateError before any output is opened.
            stateFrame = Machine::fromSaveState(*plan.saveState).frame();
        } catch (const UnreadableSaveState& error) {
            return report(error.what(), badCommand);
        } catch (const SaveStateError& error) {
            return report(stateName + ": " + error.what(), badCommand);
        }
        // An equal number passes: with a state at frame 500, --frames 499 is refused and --frames
        // 500 is not.
        if (options.frames && *options.frames < stateFrame) {
            return report("--frames " + std::to_string(*options.frames) + ": the save state " +
                              stateName + " has run to frame " + std::to_string(stateFrame) +
                              " already",
                          badCommand);
        }
    }

    // Known only now: the frames whose pictures the run writes.
    if (const std::optional<std::string> clash =
            findPictureClash(options, {stateFrame + 1, plan.lastFrame})) {
        return report(*clash, badCommand);
    }

    try {
        ReplayOutputs outputs;
        openOutputs(options, outputs);
        return runReplay(options, plan, *script, outputs, std::cerr);
    } catch (const WriteError& error) {
        return report(error.what(), outputFailed);
    } catch (const UnreadableScript& error) {
        return report(error.what(), badCommand);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any file is opened: a new descriptor takes the lowest free number, so a file
    // opened while a standard stream is closed could get that stream's number.
    occupyClosedStandardStreams();
    removeTemporaryFilesOnSignals();
    try {
        return replay(std::vector<std::string_view>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler has to stand before the
        // general one.
        return report("not enough memory to go on", internalFailure);
    } catch (const std::exception& error) {
        return report(error.what(), internalFailure);
    }
}
