#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zemrak {

// A built program, zemrak-replay unless the test names another, run as a user would run it, with
// its standard streams where a test wants them: a file, a full device, closed, or a pipe whose
// reader has gone.
enum class StandardOutput { file, fullDevice, closed, pipeWithoutReader };

struct ToolRun {
    std::vector<std::string> args;
    std::string program = ZEMRAK_REPLAY_BINARY;
    std::optional<std::vector<std::string>> environment;  // NAME=value each, else the test's
    // Root's tests run the program as this user, whose group has the same number.
    std::optional<uid_t> user;
    // Called while the program runs, with its process id.
    std::function<void(pid_t)> whileRunning;
    StandardOutput output = StandardOutput::file;
    bool ignoreBrokenPipes = false;       // as after `trap '' PIPE`
    std::optional<rlim_t> fileSizeLimit;  // a full disk without root: writes past it fail
    std::string input;                    // standard input
    bool inputThroughPipe = false;        // else from a file
    // Run under zemrak-peak-memory, which writes the run's peak memory into this file.
    std::optional<std::filesystem::path> peakMemoryFile;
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

// Holds a file's lock and a line in it, as a game or the tool writing it does.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& path)
        : descriptor_(open(path.c_str(), O_WRONLY | O_CREAT, 0644)) {
        if (descriptor_ < 0 || flock(descriptor_, LOCK_EX | LOCK_NB) != 0 ||
            write(descriptor_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            throw std::runtime_error("cannot hold " + path.string());
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { close(descriptor_); }

    static constexpr std::string_view line = "5 enter\n";

private:
    int descriptor_;
};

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
    std::vector<std::string> words;
    if (run.peakMemoryFile) {
        words = {ZEMRAK_PEAK_MEMORY_BINARY, run.peakMemoryFile->string()};
    }
    words.push_back(run.program);
    words.insert(words.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> settings = run.environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp;
    for (std::string& setting : settings) {
        envp.push_back(setting.data());
    }
    envp.push_back(nullptr);
    int inputEnds[2] = {-1, -1};
    if (run.inputThroughPipe && pipe(inputEnds) != 0) {
        return {};
    }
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
        if (run.inputThroughPipe) {
            dup2(inputEnds[0], STDIN_FILENO);
            close(inputEnds[1]);
        } else {
            dup2(open(inputPath.c_str(), O_RDONLY), STDIN_FILENO);
        }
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
        // The streams' files are opened first, as the test's.
        if (run.user &&
            (setgroups(0, nullptr) != 0 || setgid(*run.user) != 0 || setuid(*run.user) != 0)) {
            _exit(126);
        }
        if (chdir(folder.c_str()) == 0) {
            if (run.environment) {
                execve(argv[0], argv.data(), envp.data());
            } else {
                execv(argv[0], argv.data());
            }
        }
        _exit(127);
    }
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    if (run.inputThroughPipe) {
        // A run that stops reading early must not end the test by SIGPIPE.
        close(inputEnds[0]);
        const auto previous = signal(SIGPIPE, SIG_IGN);
        for (std::size_t written = 0; written < run.input.size();) {
            const ssize_t got =
                write(inputEnds[1], run.input.data() + written, run.input.size() - written);
            if (got <= 0) {
                break;
            }
            written += static_cast<std::size_t>(got);
        }
        close(inputEnds[1]);
        signal(SIGPIPE, previous);
    }
    if (run.whileRunning) {
        run.whileRunning(child);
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
