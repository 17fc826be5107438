#include "hosts/shared/signal_cleanup.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "hosts/shared/write_error.hpp"

namespace zemrak {

namespace {

// A sound file, a picture being written and a folder's trial file at once, with room to spare.
constexpr int temporaryFileSlots = 16;

struct Slot {
    std::array<char, PATH_MAX> path{};
    // Set only once the path is complete, cleared before the path is reused.
    volatile std::sig_atomic_t used = 0;
};

std::array<Slot, temporaryFileSlots> slots;

// Those that end a program by default and that a user or the outputs send: a pipe whose reader
// has gone ends a run by SIGPIPE as much as Ctrl+C does by SIGINT.
constexpr std::array<int, 4> endingSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void removeAndEnd(int signal) {
    for (const Slot& slot : slots) {
        if (slot.used != 0) {
            unlink(slot.path.data());
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void removeTemporaryFilesOnSignals() {
    for (const int signal : endingSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction removing {};
        removing.sa_handler = removeAndEnd;
        sigemptyset(&removing.sa_mask);
        // Two of them at once would run the removal twice; the second waits for the end.
        for (const int other : endingSignals) {
            sigaddset(&removing.sa_mask, other);
        }
        sigaction(signal, &removing, nullptr);
    }
}

int registerTemporaryFile(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) {
        throw WriteError(path, systemReason(ENAMETOOLONG));
    }
    for (int handle = 0; handle < temporaryFileSlots; ++handle) {
        Slot& slot = slots[static_cast<std::size_t>(handle)];
        if (slot.used == 0) {
            std::memcpy(slot.path.data(), path, length + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slot.used = 1;
            return handle;
        }
    }
    throw WriteError(path, "too many files written at once");
}

void forgetTemporaryFile(int handle) {
    slots[static_cast<std::size_t>(handle)].used = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace zemrak
