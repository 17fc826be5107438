#pragma once

#include "hosts/sdl/sdl_audio.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "machine/recording_player.hpp"

namespace zemrak {

// Plays the recording back in the window at its own pace, as a player watches a demo, until
// Esc or the window is closed: Space pauses and resumes, Left and Right go ten seconds back
// or on, Home goes to the start, + and - change the speed. A thin progress line over the
// picture's bottom edge shows the time played and the total; the end, and why it came, is
// shown in a panel. Without `audio` it plays silent.
void watch(RecordingPlayer& player, Video& video, AudioOutput* audio, const TimeOfDayClock& clock);

}  // namespace zemrak
