#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/line_sink.hpp"
#include "machine/recording_writer.hpp"
#include "platform/keyboard_buffer.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// The session's recording, written into a file as it is played, a whole line at a time, so
// that the file is a valid recording at every moment. A frontend that goes back to an earlier
// moment of the session (rewind, run-ahead, a state loaded) takes the recording back with it:
// it is cut back to the frames before that moment, so that it always holds the history of
// what is played. Going on from a state of another session ends the recording there, with a
// note saying so. A failure to write is reported once and ends the recording; the game goes
// on.
class SessionRecording {
public:
    // A new file in the folder, named after the session's start, with -2, -3… when that name
    // is taken: never a file that exists. Nothing, with the reason told to `errors`, when the
    // file cannot be made.
    static std::unique_ptr<SessionRecording> create(const std::filesystem::path& folder,
                                                    const std::tm& localTime, std::ostream& errors);
    ~SessionRecording();
    SessionRecording(const SessionRecording&) = delete;
    SessionRecording& operator=(const SessionRecording&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The header and the start; `fingerprint` tells the machine's state right after start-up.
    void begin(std::string_view program, std::string_view date, TimeUnits start,
               std::uint64_t fingerprint);
    void frameStarted(long long frame, std::span<const Keystroke> keystrokes);
    // After the frame's end; `fingerprint` tells the machine's state then.
    void frameEnded(long long frame, std::uint32_t generatorState, bool last,
                    std::uint64_t fingerprint);
    // The session goes on from the state after `frame`, whose machine has `fingerprint`.
    void wentBackTo(long long frame, std::uint64_t fingerprint);
    // The session ends after `frame`: its generator check, if it has none yet.
    void finish(long long frame, std::uint32_t generatorState);
    // True once the recording has ended, by a failure or a state of another session.
    bool ended() const { return ended_; }

private:
    class File;
    struct Frame {
        std::int64_t end;  // the file's length once the frame's lines are written
        std::uint64_t fingerprint;
        bool checked;  // its generator check is written
    };
    SessionRecording(std::unique_ptr<File> file, std::filesystem::path path, std::ostream& errors);
    bool writing() const;

    std::unique_ptr<File> file_;
    std::filesystem::path path_;
    std::ostream& errors_;
    RecordingWriter writer_;
    std::vector<Frame> frames_;  // by number, from frame 0: the start
    bool ended_ = false;
};

}  // namespace zemrak
