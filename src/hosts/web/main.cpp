#include <emscripten/eventloop.h>

#include <cstdint>
#include <optional>

#include "hosts/web/page_session.hpp"

namespace {

constexpr double nanosecondsPerMillisecond = 1e6;

// The page's timer calls back here whenever the session has more to do; between the calls the
// browser is free, and the page's events call in.
void tick(void* session) {
    auto& page = *static_cast<zemrak::PageSession*>(session);
    if (const std::optional<std::int64_t> wake = page.tick()) {
        const double waitMs = static_cast<double>(*wake - page.now()) / nanosecondsPerMillisecond;
        emscripten_set_timeout(tick, waitMs > 0 ? waitMs : 0, session);
    }
}

}  // namespace

int main() {
    // The session outlives main(), which returns to the browser at once.
    static zemrak::PageSession session;
    tick(&session);
}
