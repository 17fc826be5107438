#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "machine/recording_player.hpp"

namespace zemrak {

// A played frame as a watch puts it out on a real clock: its tones and its page, each at its
// own time, in the order of those times.
class FrameOutput {
public:
    explicit FrameOutput(PlayedFrame frame) : frame_(std::move(frame)) {}

    const PlayedFrame& frame() const { return frame_; }

    // When the next of them is due, the page or a tone, whichever comes first; none once all
    // are out.
    std::optional<TimeUnits> nextDue() const {
        if (nextTone_ == frame_.tones.size()) {
            return frame_.shownAt;
        }
        const TimeUnits tone = frame_.tones[nextTone_].start;
        return frame_.shownAt ? std::min(*frame_.shownAt, tone) : tone;
    }

    // Puts out all that is due at or before `position`, calling sound(tone) for a tone and
    // show() for the page; true once all of the frame is out.
    template <class Sound, class Show>
    bool putOutUntil(TimeUnits position, Sound&& sound, Show&& show) {
        for (std::optional<TimeUnits> next = nextDue(); next; next = nextDue()) {
            if (*next > position) {
                return false;
            }
            if (nextTone_ < frame_.tones.size() && frame_.tones[nextTone_].start == *next) {
                sound(frame_.tones[nextTone_++]);
            } else {
                show();
                frame_.shownAt.reset();
            }
        }
        return true;
    }

private:
    PlayedFrame frame_;
    std::size_t nextTone_ = 0;  // the tones before it are out
};

}  // namespace zemrak
