/*
 * Reads key scripts from a file or standard input, either whole into memory with readScript or in
 * pieces with ScriptInput, which can go over the same bytes again. The first reading counts the
 * length and, where the input cannot be read at a chosen offset, copies each piece to a temporary
 * file. A rereading then covers exactly that length, so the first reading must have reached the
 * end before readAgain is called. Both ways hold to the same size limit and report failed reads as
 * UnreadableScript.
 */
#include "hosts/shared/script_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "hosts/shared/standard_streams.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

constexpr std::size_t readChunkBytes = std::size_t{1} << 16;

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw UnreadableScript(escapedExcerpt(scriptName(path), nameExcerptBytes) + ": " + reason);
}

// Closes the descriptor on every way out, also when reading throws; a copy would close it twice.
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
        // A file of 1000 bytes gets a buffer of 1001: one read fills 1000, the next finds the end
        // in the spare byte, and the buffer never has to grow.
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
            // Growth stops one byte past the limit. That byte tells a script of exactly the limit,
            // which is accepted, from a longer one.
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

std::string tooLong() {
    return "longer than the " + std::to_string(maxScriptBytes >> 20) + " MiB a key script may have";
}

// The folder for temporary files: $TMPDIR, else /tmp.
std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file in `folder` that has no name, so that nothing is left behind however the run ends.
int unnamedFile(const std::string& folder) {
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors can mean that unnamed files are not supported here. Others, such as a missing
    // folder, go back to the caller as a negative result with errno set.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    // A file system without unnamed files: the name goes as soon as the file is open.
    std::string name = folder + "/zemrak-script-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        unlink(name.c_str());
    }
    return fd;
}

// A write may take just part of the bytes, so the rest is offered again until none is left.
void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category());
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

// Hands out the input piece by piece, an empty piece marking the end. A piece lies in the shared
// buffer and is overwritten by the next read.
class ScriptInput::FirstReading final : public ScriptSource {
public:
    explicit FirstReading(ScriptInput& input) : input_(input), buffer_(readChunkBytes) {}

    std::string_view read() override {
        while (true) {
            const ssize_t got = ::read(input_.fd_, buffer_.data(), buffer_.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw UnreadableScript(input_.name_ + ": " + std::strerror(errno));
            }
            // Rereading takes this sum as the length to replay.
            input_.length_ += got;
            if (static_cast<std::uint64_t>(input_.length_) > maxScriptBytes) {
                throw UnreadableScript(input_.name_ + ": " + tooLong());
            }
            // The copy is written before the piece is handed out, so it holds all that the caller
            // has seen.
            if (input_.copyFd_ >= 0) {
                try {
                    writeAll(input_.copyFd_, buffer_.data(), static_cast<std::size_t>(got));
                } catch (const std::system_error& error) {
                    throw UnreadableScript(input_.name_ + ": cannot keep a copy to read again in " +
                                           escapedExcerpt(temporaryFolder(), nameExcerptBytes) +
                                           ": " + std::strerror(error.code().value()));
                }
            }
            return {buffer_.data(), static_cast<std::size_t>(got)};
        }
    }

private:
    ScriptInput& input_;
    std::vector<char> buffer_;
};

// Replays the bytes of the first reading, from the copy if there is one, else from the input at
// the offset where it started. It borrows the descriptor and must not outlive the ScriptInput. The
// length is taken at construction.
class ScriptInput::Rereading final : public ScriptSource {
public:
    Rereading(const ScriptInput& input)
        : input_(input),
          fd_(input.copyFd_ >= 0 ? input.copyFd_ : input.fd_),
          offset_(input.copyFd_ >= 0 ? 0 : input.startOffset_),
          left_(input.length_),
          buffer_(readChunkBytes) {}

    std::string_view read() override {
        if (left_ == 0) {
            return {};
        }
        while (true) {
            // Stopping at the counted length leaves out bytes added to the file since.
            const std::size_t wanted = std::min(static_cast<std::size_t>(left_), buffer_.size());
            // pread keeps the descriptor's own position out of it, so the copy needs no rewinding
            // after it was written and several rereadings do not disturb each other.
            const ssize_t got = pread(fd_, buffer_.data(), wanted, offset_);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw UnreadableScript(input_.name_ + ": " + std::strerror(errno));
            }
            if (got == 0) {
                throw UnreadableScript(input_.name_ + ": became shorter while it was replayed");
            }
            offset_ += got;
            left_ -= got;
            return {buffer_.data(), static_cast<std::size_t>(got)};
        }
    }

private:
    const ScriptInput& input_;
    int fd_;
    off_t offset_;
    std::int64_t left_;
    std::vector<char> buffer_;
};

ScriptInput::ScriptInput(const std::string& path)
    : name_(escapedExcerpt(scriptName(path), nameExcerptBytes)) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw UnreadableScript(name_ + ": " + std::strerror(errno));
        }
        ownsFd_ = true;
    }
    struct stat status {};
    const bool regular = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    // Standard input may be a file that is already partly read, so the script starts at the
    // current position, not at 0. On a pipe this call fails, and a copy is needed.
    const off_t start = lseek(fd_, 0, SEEK_CUR);
    if (regular && start >= 0) {
        startOffset_ = start;
    } else {
        copyFd_ = unnamedFile(temporaryFolder());
        if (copyFd_ < 0) {
            // Saved first, since close may change errno.
            const int error = errno;
            // The destructor does not run when the constructor throws, so the descriptor is closed
            // here.
            if (ownsFd_) {
                close(fd_);
            }
            throw UnreadableScript(name_ + ": cannot keep a copy to read again in " +
                                   escapedExcerpt(temporaryFolder(), nameExcerptBytes) + ": " +
                                   std::strerror(error));
        }
    }
    firstReading_ = std::make_unique<FirstReading>(*this);
}

ScriptInput::~ScriptInput() {
    // Standard input is not owned and stays open.
    if (ownsFd_) {
        close(fd_);
    }
    if (copyFd_ >= 0) {
        close(copyFd_);
    }
}

ScriptSource& ScriptInput::firstReading() {
    return *firstReading_;
}

// Reads on to the end, so the size limit and read errors still apply. An input that needed the
// copy cannot be read again afterwards; a regular file still can.
void ScriptInput::finishFirstReading() {
    // Only the length matters now: what is read need not be kept.
    if (copyFd_ >= 0) {
        close(copyFd_);
        // Tells the first reading to stop copying and the destructor not to close it again.
        copyFd_ = -1;
    }
    while (!firstReading_->read().empty()) {
    }
}

std::unique_ptr<ScriptSource> ScriptInput::readAgain() const {
    return std::make_unique<Rereading>(*this);
}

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
