#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "hosts/shared/sound_stream.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "hosts/shared/watch_clock.hpp"
#include "hosts/web/page_lines.hpp"
#include "machine/frame_output.hpp"
#include "machine/key_script.hpp"
#include "machine/recording_player.hpp"

namespace zemrak {

// A recording watched in the page, on the page's timer, as the window's --watch plays it: each
// frame's page and tones at their times on the watch clock, the end looked for in slices
// between the timer's calls, and the player's commands from the keys and buttons of the page.
class PageWatch {
public:
    // The numbers are shared with page.js.
    enum class Command { togglePause = 0, back = 1, on = 2, home = 3, faster = 4, slower = 5 };

    // With `traced`, the page keeps the trace lines of the frames as they are watched.
    PageWatch(KeyScript recording, bool traced);
    ~PageWatch();
    PageWatch(const PageWatch&) = delete;
    PageWatch& operator=(const PageWatch&) = delete;

    // Does what has become due; the moment, in nanoseconds since midnight, from which it has
    // more to do, or nothing while only a command can change what shows.
    std::optional<std::int64_t> tick();
    void command(Command command);

    // The page's audio output runs from now on.
    void startSound();
    // The next block of sound for it; silence before startSound().
    std::span<const std::int16_t> renderSound();
    std::int64_t now() const { return real_.nanosecondsSinceMidnight(); }

private:
    void playDue(TimeUnits position);
    void sound(const ToneStart& tone, TimeUnits position);
    void seek(TimeUnits target, std::int64_t now);
    // Tells the page how far the watch has played, and at the end how it ended.
    void report(std::int64_t now);

    TimeOfDayClock real_;
    RecordingPlayer player_;
    WatchClock clock_;
    std::optional<FrameOutput> pending_;
    std::optional<SoundStream> sound_;
    std::vector<std::int16_t> soundBlock_;
    std::optional<PageLines> trace_;
    bool ended_ = false;
    std::int64_t reportedAt_ = 0;
};

}  // namespace zemrak
