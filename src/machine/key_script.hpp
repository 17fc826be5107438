#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/script_frames.hpp"
#include "platform/keyboard_buffer.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// The keystrokes a replay types, frame by frame, and a recording's marks.
class KeyScript {
    struct FrameKeys {
        long long frame;
        std::size_t first;  // index into keystrokes_
        std::size_t count;
    };

public:
    // Adds a keystroke typed at `frame` after those added before. Throws std::invalid_argument
    // for a frame outside 1..maxFrameNumber or before the last frame added.
    void append(long long frame, Keystroke keystroke);
    // The keystrokes typed at this frame, in typed order; empty for most frames.
    std::span<const Keystroke> keysFor(long long frame) const;

    // A recording's start (0 at:U), and its marks, added in frame order, at most one of each
    // kind per frame.
    void setStart(TimeMark start) { start_ = start; }
    void addTimeMark(TimeMark mark) { timeMarks_.push_back(mark); }
    void addGeneratorCheck(GeneratorCheck check) { generatorChecks_.push_back(check); }
    const std::optional<TimeMark>& start() const { return start_; }
    const TimeMark* timeMarkFor(long long frame) const;
    const GeneratorCheck* generatorCheckFor(long long frame) const;
    // The last frame the script says anything about; 0 for an empty script.
    long long lastFrame() const;

    // Goes through the frames in order, as a run does, finding each frame's keystrokes and
    // time mark in constant time.
    class Cursor {
    public:
        explicit Cursor(const KeyScript& script) : script_(&script) {}
        // The keystrokes typed at `frame`, which is later than the frame asked for before.
        std::span<const Keystroke> keysFor(long long frame);
        // The time mark of `frame`, if it has one; frames are asked for in order, as above.
        const TimeMark* timeMarkFor(long long frame);

    private:
        const KeyScript* script_;
        std::size_t next_ = 0;          // the first entry of frames_ not yet passed
        std::size_t nextTimeMark_ = 0;  // the same in timeMarks_
    };

private:
    std::span<const Keystroke> keysOf(const FrameKeys& keys) const;

    std::vector<FrameKeys> frames_;  // one entry per frame with keystrokes, in frame order
    std::vector<Keystroke> keystrokes_;
    std::optional<TimeMark> start_;
    std::vector<TimeMark> timeMarks_;
    std::vector<GeneratorCheck> generatorChecks_;
};

// A whole key script read into memory, as ScriptFrameReader reads it (the forms are described
// there). Throws ScriptError for the first wrong line.
KeyScript parseKeyScript(std::string_view text);

}  // namespace zemrak
