#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "machine/line_sink.hpp"

namespace zemrak {

// Opens the file to be written from its start: made, or emptied once a regular file is locked,
// for as long as the descriptor stays open, so that no two programs write one file at once.
// Throws WriteError, "another program is writing it" when one holds it, which is left untouched.
int openUnshared(const std::string& path);

// A file written as a stream, a line at a time. Each line goes to the file in one write, so a
// program killed at any moment leaves whole lines behind; sync() makes them last through a
// power cut. A failure to write is reported at once, as "PROGRAM: FILE: why" on `errors`, and
// ends the writing: the file keeps every line written before it. The program goes on.
class StreamFile final : public LineSink {
public:
    // Creates or empties the file as openUnshared does, since two writers would leave one's
    // lines with a tail of the other's; "-" is standard output. Throws WriteError.
    static std::unique_ptr<StreamFile> create(const std::string& path, std::string_view program,
                                              std::ostream& errors);
    // The same for a file the program keeps of its own accord, in its own folder: never
    // reached through a link, never anything but a regular file, never waited for (a pipe's
    // reader, a device). Returns nothing, leaving the file as it is, while another program holds
    // it. Throws WriteError, also for a name that is not a regular file.
    static std::unique_ptr<StreamFile> createOwn(const std::string& path, std::string_view program,
                                                 std::ostream& errors);
    ~StreamFile() override;

    void writeLine(std::string_view line) override;
    void sync() override;
    // Syncs and closes the file, reporting a failure to.
    void finish();
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

private:
    StreamFile(int descriptor, std::string path, std::string_view program, std::ostream& errors)
        : descriptor_(descriptor), path_(std::move(path)), program_(program), errors_(errors) {}
    void fail(int error);

    int descriptor_;
    std::string path_;
    std::string program_;
    std::ostream& errors_;
    std::string line_;  // the line being written and its newline, reused
    bool failed_ = false;
};

}  // namespace zemrak
