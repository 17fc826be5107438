/*
 * Watches a recording in the page: the player replays it frame by frame, and a clock tied to the
 * real one says which moment is due. A tick looks a slice ahead until the recording's end is
 * known, plays and puts out what is due, and returns when it wants to be called again. Commands
 * move the clock or the player without playing on, so a tick must follow them. Sound is optional:
 * once started, it takes the tones as they fall due, and the page fetches it in blocks.
 */
#include "hosts/web/page_watch.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "hosts/web/page_bridge.hpp"
#include "hosts/web/web_host.hpp"
#include "machine/trace.hpp"
#include "platform/palette.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// The progress line moves on this often while the watch plays.
constexpr std::int64_t progressRefreshNanoseconds = 250 * nanosecondsPerMillisecond;

// The inverse of the formula behind watchSeekUnits, which comes out here as 10 seconds but for its
// integer division.
double secondsOf(TimeUnits units) {
    return static_cast<double>(units) * timerDivisor /
           static_cast<double>(timerInputHz * unitsPerTick);
}

// The end's panel: what ended the recording, and for a failure where and why.
std::pair<std::string, std::string> endMessage(const RecordingEnd& end) {
    switch (end.kind) {
        case RecordingEnd::Kind::escape:
        case RecordingEnd::Kind::lastFrame:
            break;
        case RecordingEnd::Kind::noLongerReplays:
            return {"The recording no longer replays",
                    "at line " + std::to_string(end.line) + ": " + end.reason};
        case RecordingEnd::Kind::gameStopped:
            return {"The game stopped here", end.reason};
    }
    return {"End of the recording", ""};
}

}  // namespace

PageWatch::PageWatch(KeyScript recording, bool traced)
    : player_(std::move(recording)), clock_(player_.startTime(), now()) {
    // The address of the first red byte stands for the whole palette, so its entries must lie as
    // red, green and blue bytes without gaps. Attaching comes before the first page is shown,
    // since it brings the page its colours.
    zemrak_attach_watch(this, &egaPalette[0].r, SoundStream::sampleRateHz,
                        static_cast<int>(WebHost::soundBlockSamples));
    if (traced) {
        trace_.emplace(&zemrak_trace_line);
        trace_->writeLine(frameTraceLine(0, player_.game(), {}));
    }
    zemrak_show_page(player_.game().platform.display.shownPage().data());
}

// The page holds the bare pointer given to it on attaching, so it must be told before the object
// goes.
PageWatch::~PageWatch() {
    zemrak_detach();
}

std::optional<std::int64_t> PageWatch::tick() {
    if (!player_.endKnown()) {
        player_.lookAhead(lookAheadFrames);
    }
    const std::int64_t time = now();
    playDue(clock_.at(time));
    // The end counts only when the last frame's output is out and the clock has reached the end's
    // time, so that the last picture stands for its full time.
    if (!ended_ && player_.finished() && !pending_ && clock_.at(time) >= player_.endTime()) {
        ended_ = true;
        clock_.set(player_.endTime(), time);
        report(time);
    } else if (time - reportedAt_ >= progressRefreshNanoseconds) {
        report(time);
    }
    // At the end or in a pause nothing falls due by itself, so no wake is asked for and the next
    // command sets things going again. While the end is still unknown, the look-ahead keeps the
    // ticks coming even then.
    const bool still = ended_ || clock_.paused();
    if (player_.endKnown() && still) {
        return std::nullopt;
    }
    std::int64_t wake =
        time + (player_.endKnown() ? progressRefreshNanoseconds : lookAheadPauseNanoseconds);
    if (!still) {
        // With nothing pending after playDue, the player has finished, and only the end itself
        // remains to be waited for.
        const std::optional<TimeUnits> next = pending_ ? pending_->nextDue() : player_.endTime();
        if (next) {
            wake = std::min(wake, clock_.realTimeOf(*next));
        }
    }
    return wake;
}

// Replays frames until one has output later than `position`; that frame stays pending and is taken
// up by a later call. The game's state is thus already past a frame whose pages and tones are
// still going out.
void PageWatch::playDue(TimeUnits position) {
    for (;;) {
        if (!pending_) {
            if (player_.finished()) {
                return;
            }
            pending_.emplace(player_.playNext());
            // Traced once as the frame is played, not as its output appears; frames played again
            // after a seek back are traced again.
            if (trace_) {
                const std::vector<ToneStart>& tones = pending_->frame().tones;
                if (!player_.finished()) {
                    trace_->writeLine(frameTraceLine(player_.frame(), player_.game(), tones));
                } else if (player_.end().kind == RecordingEnd::Kind::escape) {
                    trace_->writeLine(exitTraceLine(player_.game(), tones));
                }
            }
        }
        const bool allOut = pending_->putOutUntil(
            position, [&](const ToneStart& tone) { sound(tone, position); },
            [&] { zemrak_show_page(player_.game().platform.display.shownPage().data()); });
        if (!allOut) {
            return;
        }
        pending_.reset();
    }
}

// The tone at its time on the real clock, as long as the watch speed makes it. A tone passed
// over, by a seek or while paused, stays silent.
void PageWatch::sound(const ToneStart& tone, TimeUnits position) {
    if (!sound_ || clock_.paused() || tone.start + staleToneUnits < position) {
        return;
    }
    ToneStart heard = tone;
    // The sound stream runs on real time, so the start is converted from the recording's time. At
    // 2x a tone of 100 units is given 50.
    heard.start = unitsAfterNanoseconds(clock_.realTimeOf(tone.start));
    heard.length = clock_.realLength(tone.length);
    sound_->startTone(heard);
    zemrak_wake_sound();
}

void PageWatch::command(Command command) {
    const std::int64_t time = now();
    // The clock may have run on past the end, and a step back must count from the end itself.
    const TimeUnits position = std::min(clock_.at(time), player_.endTime());
    switch (command) {
        case Command::togglePause:
            // At the end there is nothing to pause, so the command seeks to the start.
            if (ended_) {
                seek(player_.startTime(), time);
            } else {
                clock_.togglePause(time);
            }
            break;
        case Command::back:
            seek(position - watchSeekUnits, time);
            break;
        case Command::on:
            if (!ended_) {
                seek(position + watchSeekUnits, time);
            }
            break;
        case Command::home:
            seek(player_.startTime(), time);
            break;
        case Command::faster:
            clock_.changeSpeed(1, time);
            break;
        case Command::slower:
            clock_.changeSpeed(-1, time);
            break;
    }
    report(time);
}

// Plays the recording again from the nearest kept state to the frame on the screen at
// `target`, and goes on from there, silent meanwhile.
void PageWatch::seek(TimeUnits target, std::int64_t now) {
    // Going back 10 seconds from second 3 lands on the start.
    const TimeUnits position = std::clamp(target, player_.startTime(), player_.endTime());
    player_.seek(player_.frameAt(position));
    // The pending output belongs to the place left behind and would otherwise appear at the new
    // one.
    pending_.reset();
    ended_ = false;
    clock_.set(position, now);
    zemrak_show_page(player_.game().platform.display.shownPage().data());
}

void PageWatch::report(std::int64_t now) {
    reportedAt_ = now;
    const WatchClock::Speed& speed = clock_.speed();
    // The speed's name can serve as a C string because the names are literals, which end in a
    // zero.
    const char* state = ended_                                 ? "end"
                        : clock_.paused()                      ? "paused"
                        : speed.numerator == speed.denominator ? ""
                                                               : speed.name.data();
    const auto [title, detail] =
        ended_ ? endMessage(player_.end()) : std::pair<std::string, std::string>{};
    zemrak_watch_status(
        secondsOf(std::min(clock_.at(now), player_.endTime()) - player_.startTime()),
        secondsOf(player_.endTime() - player_.startTime()), player_.endKnown() ? 1 : 0, state,
        title.c_str(), detail.c_str());
}

void PageWatch::startSound() {
    // Repeated calls keep the stream that is already running. Tones due before the first call are
    // dropped.
    if (!sound_) {
        sound_.emplace();
        soundBlock_.assign(WebHost::soundBlockSamples, 0);
    }
}

// The samples lie in a block that the next call overwrites. Before startSound the span is empty
// and its address null.
std::span<const std::int16_t> PageWatch::renderSound() {
    if (!sound_) {
        return {};
    }
    sound_->render(soundBlock_, now());
    return soundBlock_;
}

}  // namespace zemrak
