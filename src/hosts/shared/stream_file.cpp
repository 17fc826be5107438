#include "hosts/shared/stream_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

constexpr int standardOutput = 1;

// Reads errno, so no call that may change it can come between the failure and this one.
WriteError openError(const std::string& path) {
    return WriteError(path, systemReason(errno));
}

// Whether the lock was taken, or another program holds the file, which is then left alone.
enum class Lock { taken, held };

// Locks the regular file open at `descriptor`, then empties it: emptied only once the lock is
// held, so that another program's lines stay whole. Closes the file and throws WriteError on
// failure.
Lock lockAndEmpty(int descriptor, const std::string& path) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            return Lock::held;
        }
        errno = error;
        throw openError(path);
    }
    if (::ftruncate(descriptor, 0) != 0) {
        const WriteError error = openError(path);
        ::close(descriptor);
        throw error;
    }
    return Lock::taken;
}

bool isRegularFile(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

int openUnshared(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        throw openError(path);
    }
    // A pipe or a device is the user's to share.
    if (isRegularFile(descriptor) && lockAndEmpty(descriptor, path) == Lock::held) {
        throw WriteError(path, "another program is writing it");
    }
    return descriptor;
}

std::unique_ptr<StreamFile> StreamFile::create(const std::string& path, std::string_view program,
                                               std::ostream& errors) {
    if (path == "-") {
        return std::unique_ptr<StreamFile>(new StreamFile(standardOutput, path, program, errors));
    }
    return std::unique_ptr<StreamFile>(new StreamFile(openUnshared(path), path, program, errors));
}

std::unique_ptr<StreamFile> StreamFile::createOwn(const std::string& path, std::string_view program,
                                                  std::ostream& errors) {
    // Looked at first, so that not even opening a device can do what opening it does.
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw WriteError(
            path, S_ISLNK(status.st_mode) ? "a link, not a regular file" : "not a regular file");
    }
    // And checked again on what was opened, in case the name changed in between.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (descriptor < 0) {
        throw errno == ELOOP ? WriteError(path, "a link, not a regular file") : openError(path);
    }
    if (!isRegularFile(descriptor)) {
        ::close(descriptor);
        throw WriteError(path, "not a regular file");
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (lockAndEmpty(descriptor, path) == Lock::held) {
        return nullptr;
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
        // A write may take only part of the line: if 50 of 80 bytes go out, the next round sends
        // the other 30. An interrupted call wrote nothing and is repeated with the same rest.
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
    // The close comes before the test of failed_, so the descriptor is released even after an
    // earlier failure, which is then not reported twice.
    if (descriptor_ >= 0 && descriptor_ != standardOutput && ::close(descriptor_) != 0 &&
        !failed_) {
        fail(errno);
    }
    // Later calls then do nothing, and the destructor cannot close a number the system may have
    // given to another file.
    descriptor_ = -1;
}

void StreamFile::fail(int error) {
    failed_ = true;
    errors_ << program_ << ": "
            << (path_ == "-" ? "standard output" : escapedExcerpt(path_, nameExcerptBytes)) << ": "
            << systemReason(error) << '\n';
}

}  // namespace zemrak
