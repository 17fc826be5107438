#include "hosts/shared/staged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "hosts/shared/write_error.hpp"

namespace zemrak {

namespace {

// Leftovers of a killed run may hold a name; the next one is tried then.
constexpr int temporaryNameAttempts = 100;
// Room for the marks around the final name within the 255 bytes a file name may have.
constexpr std::size_t keptNameBytes = 200;

std::filesystem::path temporaryName(const std::filesystem::path& finalPath, int attempt) {
    const std::string name = finalPath.filename().string().substr(0, keptNameBytes);
    return finalPath.parent_path() /
           ("." + name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp");
}

// Renames without ever replacing: 0, or the system's error (EEXIST when `to` exists).
int renameUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system that cannot rename so: a second link is made or refused just as safely.
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    unlink(from.c_str());
    return 0;
}

}  // namespace

StagedFile::StagedFile(std::filesystem::path finalPath) : finalPath_(std::move(finalPath)) {
    // Renaming onto a folder fails late; onto a device or a pipe it would replace them.
    struct stat existing {};
    if (stat(finalPath_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        throw WriteError(finalPath_.string(), S_ISDIR(existing.st_mode)
                                                  ? systemReason(EISDIR)
                                                  : "not a regular file, so not replaced");
    }
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        temporaryPath_ = temporaryName(finalPath_, attempt);
        const int fd = open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            throw WriteError(finalPath_.string(), systemReason(errno));
        }
        stream_ = fdopen(fd, "wb");
        if (stream_ == nullptr) {
            const int error = errno;
            ::close(fd);
            unlink(temporaryPath_.c_str());
            throw WriteError(finalPath_.string(), systemReason(error));
        }
        return;
    }
    throw WriteError(finalPath_.string(), systemReason(EEXIST));
}

StagedFile::~StagedFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!published_) {
        unlink(temporaryPath_.c_str());
    }
}

void StagedFile::fail(int error) {
    throw WriteError(finalPath_.string(), systemReason(error));
}

// Buffered data reaches the file only here, so a full disk often shows up only now.
void StagedFile::close() {
    if (stream_ == nullptr) {
        return;
    }
    std::FILE* stream = std::exchange(stream_, nullptr);
    const bool failedBefore = std::ferror(stream) != 0;
    if (std::fclose(stream) != 0) {
        fail(errno);
    }
    // A write that failed unnoticed; its reason is gone.
    if (failedBefore) {
        fail(EIO);
    }
}

void StagedFile::publish() {
    close();
    if (std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        fail(errno);
    }
    published_ = true;
}

bool StagedFile::publishUnlessTaken(const std::filesystem::path& name) {
    close();
    const int error = renameUnlessTaken(temporaryPath_, name);
    if (error != 0 && error != EEXIST) {
        throw WriteError(name.string(), systemReason(error));
    }
    published_ = error == 0;
    return published_;
}

}  // namespace zemrak
