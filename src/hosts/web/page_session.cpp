#include "hosts/web/page_session.hpp"

#include "hosts/web/page_bridge.hpp"
#include "platform/fatal_error.hpp"
#include "platform/fatal_report.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {
constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// How often the report of a refused placement looks for a key.
constexpr std::int64_t keyLookNanoseconds = 50 * nanosecondsPerMillisecond;
// How often the end looks whether the last tone has sounded.
constexpr std::int64_t soundLookNanoseconds = 5 * nanosecondsPerMillisecond;
// After the last tone's end: its band-limited edge, the speaker's decay and the blocks the
// page's audio output holds queued.
constexpr std::int64_t soundTailNanoseconds = 130 * nanosecondsPerMillisecond;
}  // namespace

PageSession::PageSession()
    : recordingLines_(&zemrak_recording_line), recording_({&recordingLines_}) {
    host_.emplace(clock_);
    if (zemrak_page_wants_trace() != 0) {
        trace_.emplace(&zemrak_trace_line);
    }
    const std::tm local = localTimeNow();
    zemrak_session_began(recordingFileName(local).c_str());
    host_->record(recording_, "zemrak " ZEMRAK_VERSION " in the browser", recordingDate(local));
}

std::optional<std::int64_t> PageSession::tick() {
    WebHost& host = *host_;
    switch (stage_) {
        case Stage::playing:
            try {
                const std::optional<std::int64_t> wake =
                    host.advance(trace_ ? &*trace_ : nullptr, [](const Machine& played) {
                        const GameState& s = played.state();
                        zemrak_note_frame(s.onTitle, s.shipX, s.shipY);
                    });
                if (wake) {
                    return wake;
                }
            } catch (const FatalError& error) {
                Display& display = host.machine().game().platform.display;
                drawFatalReport(display, error);
                host.showPage(display.shownPage());
                host.collectTyped();  // only a key pressed while the report shows dismisses it
                stage_ = Stage::reporting;
                return now() + keyLookNanoseconds;
            }
            stage_ = Stage::finishingSound;
            return now();
        case Stage::reporting:
            if (host.collectTyped().empty() && !host.quitRequested()) {
                return now() + keyLookNanoseconds;
            }
            stage_ = Stage::finishingSound;
            return now();
        case Stage::finishingSound:
            if (const std::optional<std::int64_t> giveUp = host.soundEndsBy();
                giveUp && now() < *giveUp) {
                return now() + soundLookNanoseconds;
            }
            stage_ = Stage::soundTail;
            tailEnds_ = now() + soundTailNanoseconds;
            return tailEnds_;
        case Stage::soundTail:
            if (now() < tailEnds_) {
                return tailEnds_;
            }
            host_.reset();
            stage_ = Stage::over;
            zemrak_game_ended();
            return std::nullopt;
        case Stage::over:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zemrak
