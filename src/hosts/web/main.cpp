#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/web/page_bridge.hpp"
#include "hosts/web/page_session.hpp"
#include "hosts/web/page_watch.hpp"
#include "machine/key_script.hpp"

namespace {

constexpr double nanosecondsPerMillisecond = 1e6;

// What the page runs: a game, or a recording watched. Either outlives main(), which returns to
// the browser at once; a new one replaces the one before.
std::optional<zemrak::PageSession> played;
std::optional<zemrak::PageWatch> watched;
long pendingTimeout = 0;

void schedule(std::optional<std::int64_t> wake, std::int64_t now);

// The page's timer calls back here whenever what runs has more to do; between the calls the
// browser is free, and the page's events call in.
void tick(void*) {
    pendingTimeout = 0;
    // The wait is counted from after the call's work.
    if (played) {
        const std::optional<std::int64_t> wake = played->tick();
        schedule(wake, played->now());
    } else if (watched) {
        const std::optional<std::int64_t> wake = watched->tick();
        schedule(wake, watched->now());
    }
}

void schedule(std::optional<std::int64_t> wake, std::int64_t now) {
    if (pendingTimeout != 0) {
        emscripten_clear_timeout(pendingTimeout);
        pendingTimeout = 0;
    }
    if (wake) {
        const double waitMs = static_cast<double>(*wake - now) / nanosecondsPerMillisecond;
        pendingTimeout = emscripten_set_timeout(tick, waitMs > 0 ? waitMs : 0, nullptr);
    }
}

void replace() {
    schedule(std::nullopt, 0);
    played.reset();
    watched.reset();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zemrak_play() {
    replace();
    played.emplace();
    tick(nullptr);
}

// The recording's text, `length` bytes: watched from its start, or refused with the reason
// (zemrak_watch_refused) and nothing else changed.
EMSCRIPTEN_KEEPALIVE void zemrak_watch(const char* text, int length, int traced) {
    std::optional<zemrak::KeyScript> recording;
    try {
        recording =
            zemrak::parseKeyScript(std::string_view(text, static_cast<std::size_t>(length)));
    } catch (const zemrak::ScriptError& error) {
        zemrak_watch_refused(static_cast<int>(error.line()), error.reason().c_str());
        return;
    }
    replace();
    watched.emplace(std::move(*recording), traced != 0);
    tick(nullptr);
}

EMSCRIPTEN_KEEPALIVE void zemrak_watch_command(int command) {
    if (watched) {
        watched->command(static_cast<zemrak::PageWatch::Command>(command));
        tick(nullptr);
    }
}

EMSCRIPTEN_KEEPALIVE void zemrak_start_watch_sound(zemrak::PageWatch* watch) {
    watch->startSound();
}

EMSCRIPTEN_KEEPALIVE const std::int16_t* zemrak_render_watch_sound(zemrak::PageWatch* watch) {
    return watch->renderSound().data();
}

}  // extern "C"

int main() {
    zemrak_page_ready();
}
