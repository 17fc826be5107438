#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/replay/key_script.hpp"
#include "hosts/replay/replay_options.hpp"
#include "hosts/replay/replay_run.hpp"

namespace {

constexpr std::string_view programName = "zemrak-replay";

bool readScript(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zemrak;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    ReplayOptions options;
    try {
        options = parseReplayOptions(args);
    } catch (const UsageError& error) {
        std::cerr << programName << ": " << error.what() << '\n' << replayUsage();
        return 2;
    }
    if (options.help) {
        std::cout << replayUsage();
        return 0;
    }

    std::string text;
    if (!readScript(options.scriptPath, text)) {
        std::cerr << programName << ": " << options.scriptPath << ": cannot read the script\n";
        return 2;
    }
    KeyScript script;
    try {
        script = parseKeyScript(text);
    } catch (const ScriptError& error) {
        std::cerr << programName << ": " << options.scriptPath << ':' << error.line() << ": "
                  << error.reason() << '\n';
        return 2;
    }
    if (options.startGiven && script.start()) {
        std::cerr << programName << ": " << options.scriptPath << ':' << script.start()->line
                  << ": the recording starts at its own time; --start cannot be given with it\n";
        return 2;
    }

    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (options.tracePath) {
        if (*options.tracePath == "-") {
            trace = &std::cout;
        } else {
            traceFile.open(*options.tracePath, std::ios::binary);
            if (!traceFile) {
                std::cerr << programName << ": " << *options.tracePath
                          << ": cannot write the trace\n";
                return 2;
            }
            trace = &traceFile;
        }
    }
    try {
        return runReplay(options, std::move(script), trace, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << programName << ": " << error.what() << '\n';
        return 1;
    }
}
