#include "hosts/shared/script_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/shared/standard_streams.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

constexpr std::size_t readChunkBytes = std::size_t{1} << 16;

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw UnreadableScript(escapedExcerpt(scriptName(path), nameExcerptBytes) + ": " + reason);
}

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

std::string readAll(int fd, const std::string& path) {
    // A file's own size fits it at the first try; one byte more shows that it ended.
    std::size_t firstBytes = readChunkBytes;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        firstBytes = std::min(static_cast<std::size_t>(status.st_size), maxScriptBytes) + 1;
    }
    std::string text(firstBytes, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == text.size()) {
            if (size > maxScriptBytes) {
                refuse(path, "longer than the " + std::to_string(maxScriptBytes >> 20) +
                                 " MiB a key script may have");
            }
            text.resize(std::min(std::max(2 * size, size + readChunkBytes), maxScriptBytes + 1));
        }
        const ssize_t got = read(fd, text.data() + size, text.size() - size);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            refuse(path, std::strerror(errno));
        }
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return text;
}

}  // namespace

std::string readScript(const std::string& path) {
    try {
        if (path == "-") {
            return readAll(STDIN_FILENO, path);
        }
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            refuse(path, std::strerror(errno));
        }
        const OpenFile file(fd);
        return readAll(file.fd(), path);
    } catch (const std::bad_alloc&) {
        refuse(path, "too large for the memory there is");
    }
}

}  // namespace zemrak
