#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/web/page_bridge.hpp"
#include "hosts/web/page_session.hpp"
#include "hosts/web/page_watch.hpp"
#include "machine/key_script.hpp"

namespace zemrak {

// What the page runs: a game, or a recording watched, one at a time; a new one replaces the
// one before. The page's timer calls back whenever it has more to do; between the calls the
// browser is free, and the page's events call in.
class PageRunner {
public:
    void play() {
        replace();
        played_.emplace();
        tick(this);
    }
    // The recording's text: watched from its start, or refused with the reason
    // (zemrak_watch_refused) and nothing else changed.
    void watch(std::string_view text, bool traced) {
        std::optional<KeyScript> recording;
        try {
            recording = parseKeyScript(text);
        } catch (const ScriptError& error) {
            zemrak_watch_refused(static_cast<int>(error.line()), error.reason().c_str());
            return;
        }
        replace();
        watched_.emplace(std::move(*recording), traced);
        tick(this);
    }
    void command(int command) {
        if (watched_) {
            watched_->command(static_cast<PageWatch::Command>(command));
            tick(this);
        }
    }

private:
    static constexpr double nanosecondsPerMillisecond = 1e6;

    static void tick(void* runner) {
        auto& page = *static_cast<PageRunner*>(runner);
        page.pendingTimeout_ = 0;
        // The wait is counted from after the call's work.
        if (page.played_) {
            const std::optional<std::int64_t> wake = page.played_->tick();
            page.schedule(wake, page.played_->now());
        } else if (page.watched_) {
            const std::optional<std::int64_t> wake = page.watched_->tick();
            page.schedule(wake, page.watched_->now());
        }
    }

    void schedule(std::optional<std::int64_t> wake, std::int64_t now) {
        if (pendingTimeout_ != 0) {
            emscripten_clear_timeout(pendingTimeout_);
            pendingTimeout_ = 0;
        }
        if (wake) {
            const double waitMs = static_cast<double>(*wake - now) / nanosecondsPerMillisecond;
            pendingTimeout_ = emscripten_set_timeout(tick, waitMs > 0 ? waitMs : 0, this);
        }
    }

    void replace() {
        schedule(std::nullopt, 0);
        played_.reset();
        watched_.reset();
    }

    std::optional<PageSession> played_;
    std::optional<PageWatch> watched_;
    long pendingTimeout_ = 0;
};

}  // namespace zemrak

extern "C" {

EMSCRIPTEN_KEEPALIVE void zemrak_play(zemrak::PageRunner* runner) {
    runner->play();
}

// The recording's text, `length` bytes.
EMSCRIPTEN_KEEPALIVE void zemrak_watch(zemrak::PageRunner* runner, const char* text, int length,
                                       int traced) {
    runner->watch(std::string_view(text, static_cast<std::size_t>(length)), traced != 0);
}

EMSCRIPTEN_KEEPALIVE void zemrak_watch_command(zemrak::PageRunner* runner, int command) {
    runner->command(command);
}

EMSCRIPTEN_KEEPALIVE void zemrak_start_watch_sound(zemrak::PageWatch* watch) {
    watch->startSound();
}

EMSCRIPTEN_KEEPALIVE const std::int16_t* zemrak_render_watch_sound(zemrak::PageWatch* watch) {
    return watch->renderSound().data();
}

}  // extern "C"

int main() {
    // The runner outlives main(), which returns to the browser at once.
    static zemrak::PageRunner runner;
    zemrak_page_ready(&runner);
}
