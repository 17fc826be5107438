#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/replay/replay_options.hpp"
#include "hosts/shared/staged_file.hpp"
#include "platform/page.hpp"

namespace zemrak {

// Lines of text, such as the trace, to a file or to standard output, each write checked, so that
// a full disk or a closed pipe stops the run at once. A file that another program writes is
// refused (see openUnshared).
class TextOutput {
public:
    // "-" is standard output. Throws WriteError.
    explicit TextOutput(const std::string& path);
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
    ~TextOutput();

    // Each throws WriteError.
    void writeLine(std::string_view line);
    void flush();
    // Writes out what is buffered and closes the stream, standard output included.
    void close();

private:
    [[noreturn]] void fail();

    std::string name_;
    std::FILE* stream_;
};

// The folder of the frames' pictures, made and proven writable before the run.
class PngFolder {
public:
    // Throws WriteError.
    PngFolder(const std::string& path, std::optional<FrameList> frames);

    bool wants(long long frame) const { return !frames_ || frames_->contains(frame); }
    // Writes the page as the frame's picture, which appears only once complete. Throws WriteError.
    void write(long long frame, const Page& page) const;

private:
    std::filesystem::path folder_;
    std::optional<FrameList> frames_;
};

// Where a whole file such as the WAV or the save state goes: a file, written under a temporary
// name until complete, or a stream (standard output, a pipe, a device), written straight.
class FileOutput {
public:
    // "-" is standard output. Throws WriteError.
    explicit FileOutput(const std::string& path);
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;
    ~FileOutput();

    std::FILE* stream() { return staged_ ? staged_->stream() : stream_; }
    const std::string& name() const { return name_; }
    // Completes the file, or writes out the stream. Throws WriteError.
    void finish();

private:
    std::string name_;
    std::optional<StagedFile> staged_;
    std::FILE* stream_ = nullptr;
    bool ownsStream_ = false;
};

// Every output the options name, opened before the first frame runs.
struct ReplayOutputs {
    std::optional<PngFolder> png;
    std::optional<FileOutput> wav;
    std::optional<FileOutput> saveState;
    std::optional<TextOutput> trace;
};

// Opens the outputs, so that a bad path fails in milliseconds rather than after the run.
// Throws WriteError.
void openOutputs(const ReplayOptions& options, ReplayOutputs& outputs);

// The frames a run goes through, first to last, as far as it is known before it runs.
struct RunFrames {
    long long first = 1;
    long long last = 0;
};

// Two outputs naming the same file, or an output naming the script or the save state the run
// goes on from: what is wrong, else none.
std::optional<std::string> findNameClash(const ReplayOptions& options);
// An output or the script named as a picture that --png writes of one of these frames.
std::optional<std::string> findPictureClash(const ReplayOptions& options, RunFrames frames);

}  // namespace zemrak
