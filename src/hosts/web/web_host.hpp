#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/shared/sound_stream.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "hosts/shared/typematic.hpp"
#include "platform/host.hpp"
#include "platform/keyboard_buffer.hpp"

namespace zemrak {

// What became of a key pressed in the page; the page keeps the browser from acting on keys
// the game took. The numbers are shared with keyboard.js.
enum class KeyOutcome { ignored = 0, typed = 1, toggleFullscreen = 2 };

// The game's machine made of a browser page: the canvas, the keyboard, the page's audio and
// the time of day. The game's waits sleep, handing control back to the browser, and the page
// calls in with keys and requests for sound while the game sleeps.
class WebHost final : public Host {
public:
    // Small, since the page's audio output keeps a few queued: 5.3 ms each.
    static constexpr std::size_t soundBlockSamples = 256;

    WebHost();
    ~WebHost() override;

    TimeUnits now() override { return clock_.now(); }
    void waitUntil(TimeUnits until) override;
    void collectKeys(KeyboardBuffer& keyboard) override;
    void showPage(const Page& shown) override;
    void startTone(const ToneStart& tone) override;

    // Returns once a key has been typed after the call.
    void waitForAnyKey();
    // Returns once the last tone has sounded to its end, so that the page can stop its sound.
    void finishSound();

    // Calls from the page. `keyId` names the physical key; `typesText` is false while a
    // modifier turns keys into browser commands.
    KeyOutcome keyDown(std::string_view domKey, int keyId, bool alt, bool typesText);
    void keyUp(int keyId);
    // A key let go outside the page sends no release.
    void focusLost() { typematic_.stop(); }
    // The page's audio output runs from now on; until then the game plays silent, with the
    // same timing.
    void startSound();
    // The next block of sound for the page's audio output, or nothing before startSound().
    std::span<const std::int16_t> renderSound();

private:
    void sleepUntil(std::int64_t nanosecondsSinceMidnight);
    void typeRepeatsDue();

    TimeOfDayClock clock_;
    // Typed and not yet collected, oldest first.
    std::deque<Keystroke> typed_;
    Typematic typematic_;
    std::optional<SoundStream> sound_;
    std::vector<std::int16_t> soundBlock_;
    TimeUnits lastToneEnd_ = 0;
};

}  // namespace zemrak
