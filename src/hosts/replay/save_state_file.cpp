/*
 * Reads a save state through plain POSIX calls, turning a failed open or read into one kind of
 * exception.
 */
#include "hosts/replay/save_state_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/shared/standard_streams.hpp"
#include "machine/escaped_text.hpp"
#include "machine/save_state.hpp"

namespace zemrak {

std::vector<std::uint8_t> readSaveStateFile(const std::string& path) {
    const auto refuse = [&](int error) {
        return UnreadableSaveState(escapedExcerpt(scriptName(path), nameExcerptBytes) + ": " +
                                   std::strerror(error));
    };
    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw refuse(errno);
    }
    // The loop stops at this size, so an endless input can't fill memory.
    std::vector<std::uint8_t> bytes(saveStateBytes + 1);
    std::size_t size = 0;
    int error = 0;
    while (size < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + size, bytes.size() - size);
        if (got == 0) {
            break;
        }
        if (got < 0 && errno != EINTR) {
            // Kept at once, since close may change errno before the exception is made.
            error = errno;
            break;
        }
        // An interrupted read gets here with got at -1: it adds nothing and is tried again.
        size += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    if (fd != STDIN_FILENO) {
        close(fd);
    }
    if (error != 0) {
        throw refuse(error);
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace zemrak
