#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/line_sink.hpp"
#include "platform/keyboard_buffer.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// Writes a live session as a recording while it is played: a key script whose frame lines
// also say where the session's time caught up with the real clock (at:U) and, every hundred
// frames and at the end, what the generator held (rng:S). Each line goes out whole as soon as
// it is known, so a session that ends abruptly leaves a recording of all it played.
class RecordingWriter {
public:
    static constexpr long long framesPerCheck = 100;

    // The lines go to every sink, in the same order.
    explicit RecordingWriter(std::vector<LineSink*> sinks) : sinks_(std::move(sinks)) {}

    // The comment lines naming the program and the session's date, then the start "0 at:U".
    void begin(std::string_view program, std::string_view date, TimeUnits start);
    // A frame's catch-up and the keystrokes it received, when it has any.
    void frameStarted(long long frame, std::optional<TimeUnits> catchUp,
                      std::span<const Keystroke> keystrokes);
    // After a frame's end: the generator, at every hundredth frame and at the last.
    void frameEnded(long long frame, std::uint32_t generatorState, bool last);
    // A comment line; the text must hold no line break.
    void comment(std::string_view text);

private:
    void write(std::string_view line);

    std::vector<LineSink*> sinks_;
};

// The date of a session in its recording's header: "2026-03-04 21:07:13" in local time.
std::string recordingDate(const std::tm& localTime);
// A name to save a session's recording under: zemrak-20260304-210713.keys.
std::string recordingFileName(const std::tm& localTime);

}  // namespace zemrak
