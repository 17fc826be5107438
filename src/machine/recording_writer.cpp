/*
 * Turns a session's events into the text lines of a key script and hands each line to every sink.
 * The caller begins with the header, then reports each frame's start and end; write() is the
 * single way out, so all sinks get the same lines.
 */
#include "machine/recording_writer.hpp"

#include <string>

#include "machine/key_words.hpp"
#include "machine/local_time_text.hpp"

namespace zemrak {

std::string recordingDate(const std::tm& localTime) {
    return formattedLocalTime("%Y-%m-%d %H:%M:%S", localTime);
}

std::string recordingFileName(const std::tm& localTime) {
    return formattedLocalTime("zemrak-%Y%m%d-%H%M%S.keys", localTime);
}

void RecordingWriter::begin(std::string_view program, std::string_view date, TimeUnits start) {
    comment("ZEMRAK recording made by " + std::string(program));
    comment("session of " + std::string(date));
    write("0 at:" + std::to_string(start));
}

void RecordingWriter::frameStarted(long long frame, std::optional<TimeUnits> catchUp,
                                   std::span<const Keystroke> keystrokes) {
    // A frame with neither catch-up nor keys leaves no line, so frame numbers in the recording may
    // skip.
    if (!catchUp && keystrokes.empty()) {
        return;
    }
    std::string line = std::to_string(frame);
    if (catchUp) {
        line += " at:" + std::to_string(*catchUp);
    }
    for (const Keystroke keystroke : keystrokes) {
        line += ' ';
        line += keyWord(keystroke);
    }
    write(line);
}

void RecordingWriter::frameEnded(long long frame, std::uint32_t generatorState, bool last) {
    // Frames 100 and 200 get a check line; a session ending at frame 237 gets one there too,
    // because last overrides the interval.
    if (!last && frame % framesPerCheck != 0) {
        return;
    }
    write(std::to_string(frame) + " rng:" + std::to_string(generatorState));
    // A check line is a good place to make the recording last: one in ten seconds of play
    // costs nothing a player would notice.
    for (LineSink* sink : sinks_) {
        sink->sync();
    }
}

void RecordingWriter::comment(std::string_view text) {
    write("# " + std::string(text));
}

void RecordingWriter::write(std::string_view line) {
    for (LineSink* sink : sinks_) {
        sink->writeLine(line);
    }
}

}  // namespace zemrak
