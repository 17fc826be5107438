#include <optional>

#include "hosts/shared/time_of_day.hpp"
#include "hosts/web/page_bridge.hpp"
#include "hosts/web/page_lines.hpp"
#include "hosts/web/web_host.hpp"
#include "machine/recording_writer.hpp"
#include "platform/fatal_error.hpp"
#include "platform/fatal_report.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

void reportOnScreen(Game& game, WebHost& host, const FatalError& error) {
    Display& display = game.platform.display;
    drawFatalReport(display, error);
    host.showPage(display.shownPage());
    host.waitForAnyKey();
}

void play() {
    const TimeOfDayClock clock;
    WebHost host(clock);
    PageLines recordingLines(&zemrak_recording_line);
    RecordingWriter recording({&recordingLines});
    std::optional<PageLines> trace;
    if (zemrak_page_wants_trace() != 0) {
        trace.emplace(&zemrak_trace_line);
    }
    const std::tm local = localTimeNow();
    zemrak_session_began(recordingFileName(local).c_str());
    host.record(recording, "zemrak " ZEMRAK_VERSION " in the browser", recordingDate(local));
    try {
        host.play(trace ? &*trace : nullptr, [](const Machine& played) {
            const GameState& s = played.state();
            zemrak_note_frame(s.onTitle, s.shipX, s.shipY);
        });
    } catch (const FatalError& error) {
        reportOnScreen(host.machine().game(), host, error);
    }
    host.finishSound();
}

}  // namespace

}  // namespace zemrak

int main() {
    zemrak::play();
    zemrak_game_ended();
}
