#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/shared/sound_stream.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "machine/key_translation.hpp"
#include "machine/live_host.hpp"

namespace zemrak {

// What became of a key pressed in the page; the page keeps the browser from acting on keys
// the game took. The numbers are shared with keyboard.js.
enum class KeyOutcome { ignored = 0, typed = 1, toggleFullscreen = 2 };

// The game's machine made of a browser page: the canvas, the keyboard, the page's audio and
// the time of day. Nothing here sleeps: the page's timer calls in to advance the game
// (PageSession), and the page's events call in with keys and requests for sound between.
class WebHost final : public LiveHost {
public:
    // 5.3 ms each; the page sends them to its audio output in batches.
    static constexpr std::size_t soundBlockSamples = 256;

    explicit WebHost(const TimeOfDayClock& clock);
    ~WebHost() override;

    void showPage(const Page& shown) override;
    // The page cannot sleep; it is never asked to, since only play() and the waits for a key
    // or a span of time sleep, and the page goes through advance() instead.
    void sleepUntil(std::int64_t) override {}

    // While a tone started still waits or sounds: the moment after which the page stops
    // waiting for it, should its audio output have stopped asking for sound.
    std::optional<std::int64_t> soundEndsBy() const;

    // Calls from the page. `keyId` names the physical key, `domKey` and `domCode` are the key
    // event's names of what it types and where it sits.
    KeyOutcome keyDown(std::string_view domKey, std::string_view domCode, int keyId,
                       const KeyPress& modifiers);
    void keyUp(int keyId) { keyboard().release(keyId, keyTime()); }
    // A key let go outside the page sends no release.
    void focusLost() { keyboard().focusLost(); }
    // The page's audio output runs from now on; until then the game plays silent, with the
    // same timing.
    void startSound();
    // The next block of sound for the page's audio output, or nothing before startSound().
    std::span<const std::int16_t> renderSound();

private:
    // The page calls in with its events as they come: nothing waits to be handled.
    void handlePendingEvents() override {}
    void playTone(const ToneStart& tone) override;

    const TimeOfDayClock& clock_;
    std::optional<SoundStream> sound_;
    std::vector<std::int16_t> soundBlock_;
};

}  // namespace zemrak
