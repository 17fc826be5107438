#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "hosts/sdl/command_line.hpp"
#include "hosts/shared/stream_file.hpp"
#include "hosts/shared/write_error.hpp"
#include "machine/recording_writer.hpp"

namespace zemrak {

// What is wrong with the files the session is to write, checked before any is opened: the trace
// naming the recording or the last session's file, however either is spelled. Nothing when all
// is well.
std::optional<std::string> findNameClash(const GameOptions& options,
                                         const std::optional<std::filesystem::path>& stateFolder);

// The last sessions kept in the state folder beside each other, each in its own file named by
// its start; the oldest beyond these go as a new one starts.
inline constexpr std::size_t keptSessions = 20;

// The files a session writes as it is played: the recording and the trace the command line
// asks for, and in the state folder the session kept in its own file and as the last session. Each
// is a stream, and a failure to write one is reported at once, on `errors`, without ending the
// game.
class SessionFiles {
public:
    // Throws WriteError when the recording or the trace cannot be created, also while another
    // program writes it. The session is kept as `session-YYYYMMDD-HHMMSS.keys` of its start
    // (with -2, -3 and so on after it while other games keep theirs under that name) and as the
    // last session. The last session is not kept when the state folder cannot be made or its
    // file is anything but a regular file of its own (a link, a pipe), nor while another game
    // keeps its own session there; the first are failures, reported, the last only said.
    SessionFiles(const GameOptions& options,
                 const std::optional<std::filesystem::path>& stateFolder, const std::tm& start,
                 std::ostream& errors);

    RecordingWriter& recording() { return *recording_; }
    // The trace, if the command line asks for one.
    LineSink* trace() { return trace_.get(); }
    // The session never began (no window opened): its own file goes, and no older one for it.
    void abandon();
    // Makes everything written last and closes the files; false when any of them failed.
    bool finish();

private:
    void keepLastSession(const std::filesystem::path& folder, std::ostream& errors);
    void keepSession(const std::filesystem::path& folder, const std::tm& start,
                     std::ostream& errors);
    // Removes the oldest sessions beyond the number kept.
    void forgetOldSessions() const;

    std::unique_ptr<StreamFile> session_;
    std::filesystem::path sessionFolder_;
    std::unique_ptr<StreamFile> record_;
    std::unique_ptr<StreamFile> trace_;
    std::unique_ptr<StreamFile> lastSession_;
    std::unique_ptr<RecordingWriter> recording_;
    bool failed_ = false;
};

}  // namespace zemrak
