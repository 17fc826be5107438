#include "hosts/shared/staged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "hosts/shared/signal_cleanup.hpp"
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

// Why the file at `path` may not be replaced by renaming another onto it, if it may not: the
// rename would do what writing the file in place is refused, or fail only after the work.
std::optional<std::string> whyNotReplaceable(const std::filesystem::path& path) {
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return systemReason(errno);
    }
    struct stat entry {};
    struct stat folder {};
    const std::filesystem::path folderPath = path.has_parent_path() ? path.parent_path() : ".";
    if (lstat(path.c_str(), &entry) == 0 && stat(folderPath.c_str(), &folder) == 0 &&
        (folder.st_mode & S_ISVTX) != 0 && geteuid() != 0 && entry.st_uid != geteuid() &&
        folder.st_uid != geteuid()) {
        return "another user's file in a folder where only its owner may replace it";
    }
    return std::nullopt;
}

}  // namespace

StagedFile::StagedFile(std::filesystem::path finalPath, Existing existing)
    : finalPath_(std::move(finalPath)) {
    // Renaming onto a folder fails late; onto a device or a pipe it would replace them. A name
    // too long for its folder fails here too, before the work rather than after it.
    struct stat status {};
    if (stat(finalPath_.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            fail(errno);
        }
    } else if (!S_ISREG(status.st_mode)) {
        throw WriteError(finalPath_.string(), S_ISDIR(status.st_mode)
                                                  ? systemReason(EISDIR)
                                                  : "not a regular file, so not replaced");
    } else if (existing == Existing::replaced) {
        if (const std::optional<std::string> reason = whyNotReplaceable(finalPath_)) {
            throw WriteError(finalPath_.string(), *reason);
        }
    }
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        temporaryPath_ = temporaryName(finalPath_, attempt);
        // Known before the file exists, so that no moment leaves it unknown to the handler.
        signalHandle_ = registerTemporaryFile(temporaryPath_.c_str());
        const int fd = open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            forgetTemporary();
            if (error == EEXIST) {
                continue;
            }
            fail(error);
        }
        stream_ = fdopen(fd, "wb");
        if (stream_ == nullptr) {
            const int error = errno;
            ::close(fd);
            unlink(temporaryPath_.c_str());
            forgetTemporary();
            fail(error);
        }
        return;
    }
    fail(EEXIST);
}

StagedFile::~StagedFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!published_) {
        unlink(temporaryPath_.c_str());
    }
    forgetTemporary();
}

void StagedFile::forgetTemporary() {
    if (signalHandle_ >= 0) {
        forgetTemporaryFile(std::exchange(signalHandle_, -1));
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
    forgetTemporary();
}

bool StagedFile::publishUnlessTaken(const std::filesystem::path& name) {
    close();
    const int error = renameUnlessTaken(temporaryPath_, name);
    if (error != 0 && error != EEXIST) {
        throw WriteError(name.string(), systemReason(error));
    }
    published_ = error == 0;
    if (published_) {
        forgetTemporary();
    }
    return published_;
}

}  // namespace zemrak
