/*
 * Opens, feeds and closes the files a game session writes, after a separate check that the trace
 * does not share a file with the others. The constructor opens the recording, the trace, the last
 * session's file and the session's own file in that order, then makes all but the trace the sinks
 * of one RecordingWriter. Trouble with the kept session is reported and noted in failed_ while the
 * game goes on, and finish() turns that flag into its answer. Calling abandon() first keeps
 * finish() from removing older sessions.
 */
#include "hosts/sdl/session_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "hosts/shared/file_identity.hpp"
#include "hosts/shared/folders.hpp"
#include "hosts/shared/state_folder.hpp"
#include "machine/escaped_text.hpp"
#include "machine/local_time_text.hpp"

namespace zemrak {

namespace {

constexpr std::string_view programName = "zemrak";

std::string quoted(const std::string& path) {
    return "'" + escapedExcerpt(path, nameExcerptBytes) + "'";
}

// The last session's file is never followed through a link: the entry itself is its identity.
FileIdentity lastSessionIdentity(const std::filesystem::path& file) {
    FileIdentity identity;
    struct stat entry {};
    if (lstat(file.c_str(), &entry) == 0) {
        identity.node = std::pair(entry.st_dev, entry.st_ino);
    } else {
        // When lstat fails, as it does before a first session, there is no device and inode to
        // compare, so the resolved path stands for the file.
        identity.resolved = resolvedPath(file);
    }
    return identity;
}

}  // namespace

// Compares the trace with the recording and with the last session's file, and so has nothing to
// check without a trace. A recording that names the last session's file is no clash:
// keepLastSession() lets the recording serve as both.
std::optional<std::string> findNameClash(const GameOptions& options,
                                         const std::optional<std::filesystem::path>& stateFolder) {
    if (!options.tracePath) {
        return std::nullopt;
    }
    const FileIdentity trace = identify(*options.tracePath, StreamRole::output);
    if (options.recordPath && trace.sameAs(identify(*options.recordPath, StreamRole::output))) {
        return "--record and --trace name the same file, " + quoted(*options.tracePath);
    }
    if (stateFolder && trace.sameAs(lastSessionIdentity(*stateFolder / lastSessionName))) {
        return "--trace " + quoted(*options.tracePath) +
               " names the file the last session is kept in";
    }
    return std::nullopt;
}

SessionFiles::SessionFiles(const GameOptions& options,
                           const std::optional<std::filesystem::path>& stateFolder,
                           const std::tm& start, std::ostream& errors) {
    if (options.recordPath) {
        record_ = StreamFile::create(*options.recordPath, programName, errors);
    }
    if (options.tracePath) {
        trace_ = StreamFile::create(*options.tracePath, programName, errors);
    }
    if (stateFolder) {
        keepLastSession(*stateFolder, errors);
        // A failure in keepLastSession() rules out the session's own file too. A last session held
        // by another game does not set failed_, so this session still gets its own file.
        if (!failed_) {
            keepSession(*stateFolder, start, errors);
        }
    } else {
        errors << programName << ": neither XDG_STATE_HOME nor HOME is set: the session is "
               << "not kept\n";
    }
    // The writer gets plain pointers; the files stay owned by this object. The trace is left out
    // because its lines come through trace() instead.
    std::vector<LineSink*> sinks;
    for (StreamFile* file : {record_.get(), lastSession_.get(), session_.get()}) {
        if (file != nullptr) {
            sinks.push_back(file);
        }
    }
    recording_ = std::make_unique<RecordingWriter>(std::move(sinks));
}

void SessionFiles::keepLastSession(const std::filesystem::path& folder, std::ostream& errors) {
    const std::filesystem::path path = folder / lastSessionName;
    try {
        // For the user alone, as the XDG base directories ask of the state folder.
        createFolders(folder, S_IRWXU);
        // A recording asked for in that very place is the last session already.
        std::error_code unknown;
        // This needs record_ to be open already. The form with an error code returns false instead
        // of throwing when the comparison fails, for example because neither file can be examined.
        if (record_ != nullptr && std::filesystem::equivalent(record_->path(), path, unknown)) {
            return;
        }
        lastSession_ = StreamFile::createOwn(path.string(), programName, errors);
    } catch (const WriteError& failure) {
        errors << programName << ": " << failure.what() << ": the session is not kept\n";
        failed_ = true;
        return;
    }
    if (lastSession_ == nullptr) {
        errors << programName << ": " << escapedExcerpt(path.string(), nameExcerptBytes)
               << ": another game keeps its session there; this one is kept beside it\n";
    }
}

void SessionFiles::keepSession(const std::filesystem::path& folder, const std::tm& start,
                               std::ostream& errors) {
    const std::string stem = formattedLocalTime("session-%Y%m%d-%H%M%S", start);
    try {
        // A null result means the name is taken, so the next count is tried:
        // session-20240315-090507.keys, then session-20240315-090507-2.keys. Any other trouble
        // arrives as a WriteError and ends the loop.
        for (int count = 1; session_ == nullptr; ++count) {
            const std::string name = stem + (count == 1 ? "" : "-" + std::to_string(count));
            session_ =
                StreamFile::createOwn((folder / (name + ".keys")).string(), programName, errors);
        }
    } catch (const WriteError& failure) {
        errors << programName << ": " << failure.what() << ": the session is not kept\n";
        failed_ = true;
        return;
    }
    sessionFolder_ = folder;
}

void SessionFiles::forgetOldSessions() const {
    // Their names sort by their start.
    std::vector<std::filesystem::path> kept;
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator(sessionFolder_, unreadable)) {
        const std::string name = entry.path().filename().string();
        std::error_code unknown;
        // symlink_status looks at the entry itself, so a link with a fitting name is neither
        // counted nor removed.
        if (name.starts_with("session-") && name.ends_with(".keys") &&
            entry.symlink_status(unknown).type() == std::filesystem::file_type::regular) {
            kept.push_back(entry.path());
        }
    }
    std::sort(kept.begin(), kept.end());
    // The sum avoids subtracting from an unsigned size, which would wrap with fewer than 20 files.
    // With 23 files, i runs over 0, 1 and 2, and the newest 20 stay.
    for (std::size_t i = 0; i + keptSessions < kept.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove(kept[i], ignored);
    }
}

void SessionFiles::abandon() {
    if (session_ != nullptr) {
        std::error_code ignored;
        std::filesystem::remove(session_->path(), ignored);
        // With session_ empty, finish() skips forgetOldSessions().
        session_.reset();
    }
}

// Goes on to the remaining files after one fails, and keeps a failure noted by the constructor.
// Old sessions are removed here, and only when this session has a file of its own, which then
// counts among those kept.
bool SessionFiles::finish() {
    for (StreamFile* file : {record_.get(), trace_.get(), lastSession_.get(), session_.get()}) {
        if (file != nullptr) {
            file->finish();
            failed_ = failed_ || file->failed();
        }
    }
    if (session_ != nullptr) {
        forgetOldSessions();
    }
    return !failed_;
}

}  // namespace zemrak
