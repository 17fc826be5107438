#include <memory>

#include "core/frame_loop.hpp"
#include "core/game.hpp"
#include "hosts/web/page_bridge.hpp"
#include "hosts/web/web_host.hpp"
#include "platform/fatal_error.hpp"
#include "platform/fatal_report.hpp"

namespace zemrak {

namespace {

void reportOnScreen(Game& game, WebHost& host, const FatalError& error) {
    Display& display = game.platform.display;
    drawFatalReport(display, error);
    host.showPage(display.shownPage());
    host.waitForAnyKey();
}

void play() {
    WebHost host;
    const auto game = std::make_unique<Game>(host);
    try {
        startUp(*game);
        while (true) {
            const bool escape = runFrame(*game);
            const GameState& s = game->state;
            zemrak_note_frame(s.onTitle, s.shipX, s.shipY);
            if (escape || host.quitRequested()) {
                break;
            }
        }
        closeGame(*game);
    } catch (const FatalError& error) {
        reportOnScreen(*game, host, error);
    }
    host.finishSound();
}

}  // namespace

}  // namespace zemrak

int main() {
    zemrak::play();
    zemrak_game_ended();
}
