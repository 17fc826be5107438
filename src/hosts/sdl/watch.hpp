#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "hosts/replay/key_script.hpp"
#include "hosts/replay/recording_player.hpp"
#include "hosts/sdl/sdl_audio.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/shared/time_of_day.hpp"

namespace zemrak {

// The recording in the file, or nothing when it cannot be read or is not a key script, which
// `errors` is told as "zemrak: FILE[:LINE]: why".
std::optional<KeyScript> readRecording(const std::string& path, std::ostream& errors);

// Plays the recording back in the window at its own pace, as a player watches a demo, until
// Esc or the window is closed: Space pauses and resumes, Left and Right go ten seconds back
// or on, Home goes to the start, + and - change the speed. A thin progress line over the
// picture's bottom edge shows the time played and the total; the end, and why it came, is
// shown in a panel. Without `audio` it plays silent.
void watch(RecordingPlayer& player, Video& video, AudioOutput* audio, const TimeOfDayClock& clock);

}  // namespace zemrak
