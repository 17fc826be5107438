#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zemrak {

// The built zemrak-replay, run as a user would run it, with its standard streams where a test
// wants them: a file, a full device, closed, or a pipe whose reader has gone.
enum class StandardOutput { file, fullDevice, closed, pipeWithoutReader };

struct ToolRun {
    std::vector<std::string> args;
    StandardOutput output = StandardOutput::file;
    bool ignoreBrokenPipes = false;       // as after `trap '' PIPE`
    std::optional<rlim_t> fileSizeLimit;  // a full disk without root: writes past it fail
    std::string input;                    // standard input
    // Instead, standard input read from this file of the folder (as after `< FILE`), and
    // standard output added to this one (as after `>> FILE`).
    std::optional<std::string> inputFile;
    std::optional<std::string> outputFile;
};

struct ToolResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;
    std::string errors;
};

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Runs the tool in `folder`; its standard streams go through files in `streams`.
inline ToolResult runTool(const ToolRun& run, const std::filesystem::path& folder,
                          const std::filesystem::path& streams) {
    const std::string inPath = streams / "in";
    const std::string outPath = streams / "out";
    const std::string errPath = streams / "err";
    std::ofstream(inPath, std::ios::binary) << run.input;
    const std::string inputPath = run.inputFile ? (folder / *run.inputFile).string() : inPath;
    const std::optional<std::string> appendPath =
        run.outputFile ? std::optional((folder / *run.outputFile).string()) : std::nullopt;
    std::vector<std::string> words{ZEMRAK_REPLAY_BINARY};
    words.insert(words.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (run.output == StandardOutput::pipeWithoutReader) {
        if (pipe(pipeEnds) != 0) {
            return {};  // no run: its status of -1 fails the test
        }
        close(pipeEnds[0]);
    }

    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        dup2(open(inputPath.c_str(), O_RDONLY), STDIN_FILENO);
        dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        switch (run.output) {
            case StandardOutput::file:
                dup2(appendPath ? open(appendPath->c_str(), O_WRONLY | O_APPEND)
                                : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                     STDOUT_FILENO);
                break;
            case StandardOutput::fullDevice:
                dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
                break;
            case StandardOutput::closed:
                close(STDOUT_FILENO);
                break;
            case StandardOutput::pipeWithoutReader:
                dup2(pipeEnds[1], STDOUT_FILENO);
                break;
        }
        signal(SIGPIPE, run.ignoreBrokenPipes ? SIG_IGN : SIG_DFL);
        if (run.fileSizeLimit) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *run.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (chdir(folder.c_str()) == 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ToolResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = fileText(outPath);
    result.errors = fileText(errPath);
    return result;
}

}  // namespace zemrak
