#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/key_script.hpp"
#include "machine/replay_session.hpp"
#include "platform/host.hpp"

namespace zemrak {

// How a recording ends when it is played back.
struct RecordingEnd {
    enum class Kind {
        escape,     // the session ended with Esc, and the exit sequence plays
        lastFrame,  // the recording stops after its last frame (a closed or killed session)
        noLongerReplays,
        gameStopped,  // the game refused a placement, as in the session
    };
    Kind kind = Kind::lastFrame;
    std::string reason;     // for the last two: what went wrong
    std::int64_t line = 0;  // for noLongerReplays: the recording's line
};

// What a frame, or the exit sequence, showed and sounded when it was played.
struct PlayedFrame {
    std::vector<ToneStart> tones;
    std::optional<TimeUnits> shownAt;  // when its page was shown; the exit sequence shows none
    TimeUnits end = 0;                 // the time when it ended
};

// A recording played back on the replay engine, frame by frame, as a player watches it. On
// loading it is played through once, fast, to learn its length and how it ends. A seek plays
// it again from its start to the frame wanted, so that every frame is the very frame a
// straight replay shows.
class RecordingPlayer {
public:
    explicit RecordingPlayer(KeyScript recording);

    const RecordingEnd& end() const { return end_; }
    // The last frame that plays, 0 when none does.
    long long lastFrame() const { return static_cast<long long>(shownAt_.size()) - 1; }
    TimeUnits startTime() const { return endedAt_.front(); }
    // When the last frame, or the exit sequence after it, ends.
    TimeUnits endTime() const { return finalTime_; }
    // The frame whose page is on the screen at this time: the last one shown at or before it.
    long long frameAt(TimeUnits time) const;

    // The frames played so far.
    long long frame() const { return frame_; }
    // True once the last frame, and the exit sequence if any, have been played.
    bool finished() const { return finished_; }
    // Plays the next frame, or after the last one the exit sequence, if the recording ends
    // with one; the game's shown page is then the frame's.
    PlayedFrame playNext();
    // Plays the recording from its start up to the end of `frame`.
    void seek(long long frame);

    Game& game() { return session_->game(); }

private:
    std::unique_ptr<ReplaySession> startedSession() const;

    KeyScript recording_;
    RecordingEnd end_;
    std::vector<TimeUnits> shownAt_;  // by frame; frame 0, the start-up, at the start
    std::vector<TimeUnits> endedAt_;  // by frame
    TimeUnits finalTime_ = 0;
    std::unique_ptr<ReplaySession> session_;
    long long frame_ = 0;
    bool finished_ = false;
};

}  // namespace zemrak
