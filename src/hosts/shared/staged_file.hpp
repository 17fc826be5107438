#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace zemrak {

// A file written under a temporary name in the folder of its final name and renamed to that name
// only when it is complete, so that nobody finds it half-written under its own name, whatever
// stops the writing, a signal that ends the program included (see signal_cleanup.hpp). A file
// that is never published is removed.
class StagedFile {
public:
    // What is to become of a file that has the final name already.
    enum class Existing { replaced, kept };

    // Creates the temporary file. Throws WriteError naming `finalPath`, also when something
    // other than a regular file has that name, and, for a file to be replaced, when it is one
    // the user may not write or not replace, so that this is found before the work is done.
    explicit StagedFile(std::filesystem::path finalPath, Existing existing = Existing::replaced);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Where the content goes. Its errors are checked when the file is published.
    std::FILE* stream() { return stream_; }
    const std::filesystem::path& finalPath() const { return finalPath_; }

    // Writes out and closes the file and gives it its final name, replacing a file there.
    // Throws WriteError.
    void publish();
    // The same under `name`, in the same folder, unless a file of that name exists: then false,
    // and the file stays staged for another name. Throws WriteError.
    bool publishUnlessTaken(const std::filesystem::path& name);

private:
    void close();
    void forgetTemporary();
    [[noreturn]] void fail(int error);

    std::filesystem::path finalPath_;
    std::filesystem::path temporaryPath_;
    std::FILE* stream_ = nullptr;
    int signalHandle_ = -1;
    bool published_ = false;
};

}  // namespace zemrak
