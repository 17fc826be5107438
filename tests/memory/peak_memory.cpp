// Runs a command and writes the most memory it held at once, its peak resident set in KiB, to
// a file. A test cannot measure the programs it starts itself: a child's peak counts the memory
// of the process it was forked from, and a test's is large. This launcher is small, so what it
// reports exceeds the command's own peak by little.
//
//     zemrak-peak-memory PEAK_FILE COMMAND [ARGUMENT...]
//
// Ends with the command's status (128 + the signal that ended it).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zemrak-peak-memory PEAK_FILE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("zemrak-peak-memory");
        return 2;
    }
    std::FILE* peak = std::fopen(argv[1], "w");
    if (peak == nullptr || std::fprintf(peak, "%ld\n", usage.ru_maxrss) < 0 ||
        std::fclose(peak) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
