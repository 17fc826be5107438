#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "machine/script_frames.hpp"

namespace zemrak {

// More than any run can use; an endless input must not be read for ever.
inline constexpr std::size_t maxScriptBytes = std::size_t{256} << 20;

// A script that cannot be read. what() reads "NAME: reason".
class UnreadableScript : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole text of the script at `path`, "-" being standard input, read in one go.
// Throws UnreadableScript.
std::string readScript(const std::string& path);

// A script read a piece at a time, as often as a run needs: once to its end to check it before
// anything runs, then again for each run of it, in memory that does not grow with it. A regular
// file is read again where it is; anything else (a pipe, a terminal, a FIFO, a device) cannot
// be, so the first reading keeps a copy of it in an unnamed temporary file.
class ScriptInput {
public:
    // Opens the script at `path`, "-" being standard input. Throws UnreadableScript.
    explicit ScriptInput(const std::string& path);
    ScriptInput(const ScriptInput&) = delete;
    ScriptInput& operator=(const ScriptInput&) = delete;
    ~ScriptInput();

    // The first reading, once. Its read() throws UnreadableScript for a read that fails, a
    // copy that cannot be kept, or a script longer than maxScriptBytes.
    ScriptSource& firstReading();
    // Reads on to the end what the first reading has not read, as a check of a script found
    // wrong: one that is too long is refused as that, wherever its first wrong line is.
    void finishFirstReading();
    // The bytes the first reading read, from their start. Its read() throws UnreadableScript
    // when they can no longer be read, or when a file became shorter meanwhile.
    std::unique_ptr<ScriptSource> readAgain() const;

private:
    class FirstReading;
    class Rereading;

    std::string name_;  // for messages, escaped
    int fd_ = -1;
    bool ownsFd_ = false;
    std::int64_t startOffset_ = 0;  // where a regular file is read from
    int copyFd_ = -1;               // the copy of what cannot be read twice
    std::int64_t length_ = 0;       // read so far by the first reading
    std::unique_ptr<FirstReading> firstReading_;
};

}  // namespace zemrak
