#pragma once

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

// The files a session writes as it is played: the recording and the trace the command line
// asks for, and the last session kept in the state folder. Each is a stream, and a failure to
// write one is reported at once, on `errors`, without ending the game.
class SessionFiles {
public:
    // Throws WriteError when the recording or the trace cannot be created, also while another
    // program writes it. The last session is not kept when the state folder cannot be made or
    // its file is anything but a regular file of its own (a link, a pipe), nor while another
    // game keeps its own session there; the first are failures, reported, the last only said.
    SessionFiles(const GameOptions& options,
                 const std::optional<std::filesystem::path>& stateFolder, std::ostream& errors);

    RecordingWriter& recording() { return *recording_; }
    // The trace, if the command line asks for one.
    LineSink* trace() { return trace_.get(); }
    // Makes everything written last and closes the files; false when any of them failed.
    bool finish();

private:
    void keepLastSession(const std::filesystem::path& folder, std::ostream& errors);

    std::unique_ptr<StreamFile> record_;
    std::unique_ptr<StreamFile> trace_;
    std::unique_ptr<StreamFile> lastSession_;
    std::unique_ptr<RecordingWriter> recording_;
    bool failed_ = false;
};

}  // namespace zemrak
