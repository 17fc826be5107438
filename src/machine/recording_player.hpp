#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/key_script.hpp"
#include "machine/machine.hpp"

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

// A recording played back on the machine, frame by frame, as a player watches it. It opens at
// once, whatever its length: a second machine looks ahead in slices (lookAhead) to learn how
// long the recording is and how it ends, keeping save states along the way, a bounded number
// of them ever further apart, so that a seek replays only the frames after the nearest state.
// Every frame is the very frame a straight replay shows.
class RecordingPlayer {
public:
    // Never more states than this are kept, whatever the recording's length.
    static constexpr std::size_t keptStatesAtMost = 256;

    explicit RecordingPlayer(KeyScript recording);

    // Looks up to `frames` frames further ahead; true once the end is known.
    bool lookAhead(long long frames);
    bool endKnown() const { return end_.has_value(); }
    // How the recording ends; until that is known, as if it ended with its last frame.
    const RecordingEnd& end() const;
    // The last frame that plays, 0 when none does; until the end is known, the last one
    // looked ahead to.
    long long lastFrame() const { return aheadFrame_; }
    TimeUnits startTime() const { return startTime_; }
    // When the last frame, or the exit sequence after it, ends; until the end is known, the
    // end of the last frame looked ahead to.
    TimeUnits endTime() const { return endTime_; }
    // The frame whose page is on the screen at this time: the last one shown at or before it.
    // Plays the frames from the nearest kept state on to find it.
    long long frameAt(TimeUnits time);

    // The frames played so far.
    long long frame() const { return played_.machine.frame(); }
    // True once the last frame, and the exit sequence if any, have been played.
    bool finished() const { return finished_; }
    // Plays the next frame, or after the last one the exit sequence, if the recording ends
    // with one; the game's shown page is then the frame's.
    PlayedFrame playNext();
    // Plays the recording from the nearest kept state up to the end of `frame`.
    void seek(long long frame);

    Game& game() { return played_.machine.game(); }
    std::size_t keptStates() const { return kept_.size(); }

private:
    // A machine playing the recording, and how its playing has ended, if it has.
    struct Run {
        Machine machine;
        std::optional<RecordingEnd> end;
    };
    struct Kept {
        long long frame;
        TimeUnits end;
        std::optional<TimeUnits> shownAt;
        std::vector<std::uint8_t> state;
    };

    // Plays the run's next frame with the recording's checks; false, with the run's end set,
    // when the recording has no more frames for it.
    bool advance(Run& run) const;
    // A run at the kept state nearest before the frame, or at the start.
    Run runFrom(long long frame) const;
    void keep(const Run& run);

    KeyScript recording_;
    TimeUnits startTime_;
    Run played_;
    Run lookingAhead_;
    long long aheadFrame_ = 0;  // the last frame looked ahead to
    std::optional<RecordingEnd> end_;
    TimeUnits endTime_ = 0;
    std::vector<Kept> kept_;
    long long keepEvery_ = 32;
    bool finished_ = false;
};

}  // namespace zemrak
