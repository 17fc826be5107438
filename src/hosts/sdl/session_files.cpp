/*
 * Opens the output streams of one play session and later finishes them together. The constructor
 * creates the recording and trace the options name, then tries for the last session in the state
 * folder, and hands the recording streams to one RecordingWriter; the trace stays apart from it.
 * Trouble in the state folder does not stop the constructor: it is told on `errors`, and where it
 * counts as a failure failed_ remembers it until finish() adds each stream's own outcome.
 */
#include "hosts/sdl/session_files.hpp"

#include <ostream>
#include <system_error>
#include <vector>

#include "hosts/shared/state_folder.hpp"

namespace zemrak {

namespace {

constexpr std::string_view programName = "zemrak";

// The folder and those above it that are missing, made for the user alone, as the XDG base
// directories ask of the state folder.
void createPrivateFolders(const std::filesystem::path& folder, std::error_code& error) {
    // An error from this query is dropped: a folder that cannot be examined counts as missing, and
    // creating it then reports the trouble. The empty path ends the recursion for a relative
    // folder.
    std::error_code absent;
    if (folder.empty() || std::filesystem::is_directory(folder, absent)) {
        return;
    }
    // Parents come first, because create_directory makes a single level: for a/b/c with only a
    // present, b is made, then c.
    createPrivateFolders(folder.parent_path(), error);
    if (error) {
        return;
    }
    std::filesystem::create_directory(folder, error);
    if (!error) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
}

}  // namespace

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
    // Either stream may be null, so the writer gets up to two sinks. They are borrowed: recording_
    // is declared after the files and so is destroyed before them.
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
    std::error_code error;
    createPrivateFolders(folder, error);
    if (error) {
        errors << programName << ": " << folder.string() << ": " << error.message()
               << ": the session is not kept\n";
        failed_ = true;
        return;
    }
    // A recording asked for in that very place is the last session already.
    if (record_ != nullptr && std::filesystem::equivalent(record_->path(), path, error)) {
        return;
    }
    // A last session that does not exist yet makes equivalent() give false, so it is created here.
    try {
        lastSession_ = StreamFile::createUnshared(path.string(), programName, errors);
    } catch (const WriteError& failure) {
        errors << programName << ": " << failure.what() << ": the session is not kept\n";
        failed_ = true;
        return;
    }
    // Null without an exception leaves failed_ alone, so finish() can still return true.
    if (lastSession_ == nullptr) {
        errors << programName << ": " << path.string()
               << ": another game keeps its session there; this one is not kept\n";
    }
}

bool SessionFiles::finish() {
    // There is no early exit: a failed file must not keep the ones after it from being finished.
    for (StreamFile* file : {record_.get(), trace_.get(), lastSession_.get()}) {
        if (file != nullptr) {
            file->finish();
            failed_ = failed_ || file->failed();
        }
    }
    return !failed_;
}

}  // namespace zemrak
