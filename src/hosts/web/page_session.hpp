#pragma once

#include <cstdint>
#include <optional>

#include "hosts/shared/time_of_day.hpp"
#include "hosts/web/page_lines.hpp"
#include "hosts/web/web_host.hpp"
#include "machine/recording_writer.hpp"

namespace zemrak {

// The session in the page, on the page's own timer: the game is played to its exit sequence
// (or to a refused placement, whose report then shows until a key is pressed), the last tones
// are given the time to sound, and the page is told that the game has ended.
class PageSession {
public:
    PageSession();

    // Does what has become due; the moment, in nanoseconds since midnight, from which it has
    // more to do, or nothing once the session is over.
    std::optional<std::int64_t> tick();
    std::int64_t now() const { return clock_.nanosecondsSinceMidnight(); }

private:
    enum class Stage { playing, reporting, finishingSound, soundTail, over };

    TimeOfDayClock clock_;
    std::optional<WebHost> host_;
    PageLines recordingLines_;
    RecordingWriter recording_;
    std::optional<PageLines> trace_;
    Stage stage_ = Stage::playing;
    std::int64_t tailEnds_ = 0;
};

}  // namespace zemrak
