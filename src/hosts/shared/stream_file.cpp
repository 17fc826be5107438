#include "hosts/shared/stream_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

constexpr int standardOutput = 1;

WriteError openError(const std::string& path) {
    return WriteError(path, systemReason(errno));
}

int openForWriting(const std::string& path, int flags) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (descriptor < 0) {
        throw openError(path);
    }
    return descriptor;
}

}  // namespace

std::unique_ptr<StreamFile> StreamFile::create(const std::string& path, std::string_view program,
                                               std::ostream& errors) {
    const int descriptor = path == "-" ? standardOutput : openForWriting(path, O_TRUNC);
    return std::unique_ptr<StreamFile>(new StreamFile(descriptor, path, program, errors));
}

std::unique_ptr<StreamFile> StreamFile::createUnshared(const std::string& path,
                                                       std::string_view program,
                                                       std::ostream& errors) {
    // Emptied only once the lock is held, so that the other program's lines stay whole.
    const int descriptor = openForWriting(path, 0);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            return nullptr;
        }
        errno = error;
        throw openError(path);
    }
    if (::ftruncate(descriptor, 0) != 0) {
        const WriteError error = openError(path);
        ::close(descriptor);
        throw error;
    }
    return std::unique_ptr<StreamFile>(new StreamFile(descriptor, path, program, errors));
}

StreamFile::~StreamFile() {
    if (descriptor_ >= 0 && descriptor_ != standardOutput) {
        ::close(descriptor_);
    }
}

void StreamFile::writeLine(std::string_view line) {
    if (failed_ || descriptor_ < 0) {
        return;
    }
    line_.assign(line);
    line_ += '\n';
    std::string_view rest = line_;
    while (!rest.empty()) {
        const ssize_t written = ::write(descriptor_, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

void StreamFile::sync() {
    if (failed_ || descriptor_ < 0) {
        return;
    }
    // A pipe or a terminal has nothing to make last.
    if (::fdatasync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) {
        fail(errno);
    }
}

void StreamFile::finish() {
    sync();
    if (descriptor_ >= 0 && descriptor_ != standardOutput && ::close(descriptor_) != 0 &&
        !failed_) {
        fail(errno);
    }
    descriptor_ = -1;
}

void StreamFile::fail(int error) {
    failed_ = true;
    errors_ << program_ << ": "
            << (path_ == "-" ? "standard output" : escapedExcerpt(path_, nameExcerptBytes)) << ": "
            << systemReason(error) << '\n';
}

}  // namespace zemrak
