/*
 * Keeps a script's keystrokes in one flat list, with an entry for each typing frame that marks out
 * its slice, and the marks in lists of their own. parseKeyScript() fills them from the reader.
 * Lookups then rely on frame order, by binary search or by a cursor that moves forward; append()
 * enforces that order for keystrokes, while the marks rely on their caller for it.
 */
#include "machine/key_script.hpp"

#include <algorithm>

namespace zemrak {
namespace {

template <typename Mark>
const Mark* markFor(const std::vector<Mark>& marks, long long frame) {
    const auto found =
        std::lower_bound(marks.begin(), marks.end(), frame,
                         [](const Mark& mark, long long wanted) { return mark.frame < wanted; });
    return found != marks.end() && found->frame == frame ? &*found : nullptr;
}

}  // namespace

const TimeMark* KeyScript::timeMarkFor(long long frame) const {
    return markFor(timeMarks_, frame);
}

const GeneratorCheck* KeyScript::generatorCheckFor(long long frame) const {
    return markFor(generatorChecks_, frame);
}

// Each list is in frame order, so its last entry is its latest; the start does not count.
long long KeyScript::lastFrame() const {
    long long last = 0;
    if (!frames_.empty()) {
        last = frames_.back().frame;
    }
    if (!timeMarks_.empty()) {
        last = std::max(last, timeMarks_.back().frame);
    }
    if (!generatorChecks_.empty()) {
        last = std::max(last, generatorChecks_.back().frame);
    }
    return last;
}

void KeyScript::append(long long frame, Keystroke keystroke) {
    // With nothing added yet, 1 is the lower bound, so frame 0 is refused from the first call.
    const long long lastFrame = frames_.empty() ? 1 : frames_.back().frame;
    if (frame < lastFrame || frame > maxFrameNumber) {
        throw std::invalid_argument("keystroke for frame " + std::to_string(frame) +
                                    ": frames run from 1 to " + std::to_string(maxFrameNumber) +
                                    " and never go back");
    }
    if (frames_.empty() || frames_.back().frame != frame) {
        // Keystrokes at frames 5, 5 and 9 give the entries {5, 0, 2} and {9, 2, 1}.
        frames_.push_back({frame, keystrokes_.size(), 0});
    }
    keystrokes_.push_back(keystroke);
    ++frames_.back().count;
}

std::span<const Keystroke> KeyScript::keysOf(const FrameKeys& keys) const {
    // The span looks into keystrokes_, so it holds only until the next append().
    return std::span(keystrokes_).subspan(keys.first, keys.count);
}

std::span<const Keystroke> KeyScript::keysFor(long long frame) const {
    const auto found = std::lower_bound(
        frames_.begin(), frames_.end(), frame,
        [](const FrameKeys& keys, long long wanted) { return keys.frame < wanted; });
    if (found == frames_.end() || found->frame != frame) {
        return {};
    }
    return keysOf(*found);
}

// The same frame can be asked for again, but a mark already passed is not found. The index is
// separate from that of keysFor(), so the two may be called in either order.
const TimeMark* KeyScript::Cursor::timeMarkFor(long long frame) {
    const std::vector<TimeMark>& marks = script_->timeMarks_;
    while (nextTimeMark_ < marks.size() && marks[nextTimeMark_].frame < frame) {
        ++nextTimeMark_;
    }
    if (nextTimeMark_ == marks.size() || marks[nextTimeMark_].frame != frame) {
        return nullptr;
    }
    return &marks[nextTimeMark_];
}

std::span<const Keystroke> KeyScript::Cursor::keysFor(long long frame) {
    const std::vector<FrameKeys>& frames = script_->frames_;
    while (next_ < frames.size() && frames[next_].frame < frame) {
        ++next_;
    }
    if (next_ == frames.size() || frames[next_].frame != frame) {
        return {};
    }
    return script_->keysOf(frames[next_]);
}

KeyScript parseKeyScript(std::string_view text) {
    TextSource source(text);
    ScriptFrameReader reader(source);
    KeyScript script;
    while (const ScriptFrame* frame = reader.next()) {
        if (frame->frame == 0) {
            // The start stays out of timeMarks_, and append() would throw for frame 0.
            script.setStart(*frame->startAt);
            continue;
        }
        for (const Keystroke& keystroke : frame->typed()) {
            script.append(frame->frame, keystroke);
        }
        if (frame->startAt) {
            script.addTimeMark(*frame->startAt);
        }
        if (frame->check) {
            script.addGeneratorCheck(*frame->check);
        }
    }
    return script;
}

}  // namespace zemrak
