#include "hosts/sdl/session_files.hpp"

#include <sys/stat.h>

#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "hosts/shared/file_identity.hpp"
#include "hosts/shared/folders.hpp"
#include "hosts/shared/state_folder.hpp"
#include "machine/escaped_text.hpp"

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
        identity.resolved = resolvedPath(file);
    }
    return identity;
}

}  // namespace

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
                           std::ostream& errors) {
    if (options.recordPath) {
        record_ = StreamFile::create(*options.recordPath, programName, errors);
    }
    if (options.tracePath) {
        trace_ = StreamFile::create(*options.tracePath, programName, errors);
    }
    if (stateFolder) {
        keepLastSession(*stateFolder, errors);
    } else {
        errors << programName << ": neither XDG_STATE_HOME nor HOME is set: the session is "
               << "not kept\n";
    }
    std::vector<LineSink*> sinks;
    for (StreamFile* file : {record_.get(), lastSession_.get()}) {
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
               << ": another game keeps its session there; this one is not kept\n";
    }
}

bool SessionFiles::finish() {
    for (StreamFile* file : {record_.get(), trace_.get(), lastSession_.get()}) {
        if (file != nullptr) {
            file->finish();
            failed_ = failed_ || file->failed();
        }
    }
    return !failed_;
}

}  // namespace zemrak
