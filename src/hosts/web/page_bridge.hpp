#pragma once

#include <cstdint>

namespace zemrak {
class PageRunner;
class PageWatch;
class WebHost;
}  // namespace zemrak

// What the game tells the page around it; page_bridge.js holds the other side.
extern "C" {
// From now on the page sends its events to this host. The palette is the 16 colours as red,
// green and blue bytes; the page plays sound at this rate in blocks of this size.
void zemrak_attach(zemrak::WebHost* host, const std::uint8_t* paletteRgb, int sampleRateHz,
                   int soundBlockSamples);
// The same for a recording watched: the page sends it the player's commands.
void zemrak_attach_watch(zemrak::PageWatch* watch, const std::uint8_t* paletteRgb, int sampleRateHz,
                         int soundBlockSamples);
// How far the watch has played and of how much, in seconds of the recording's time; whether
// that total is known yet; "paused", "end", a speed such as "2x", or "" at 1x; and at the end,
// what ended it and, for a failure, where and why.
void zemrak_watch_status(double playedSeconds, double totalSeconds, int totalKnown,
                         const char* state, const char* endTitle, const char* endDetail);
// The host is gone: the page stops its sound and sends nothing more.
void zemrak_detach();
// The 320 x 200 colour numbers of the shown page, row by row.
void zemrak_show_page(const std::uint8_t* colours);
// A tone the game started, and whether it reached the sound output.
void zemrak_note_tone(int frequencyHz, int audible);
// A watched recording's tone is due: the page's audio output, resting while silent, plays
// again. (A played game's tones wake it through zemrak_note_tone.)
void zemrak_wake_sound();
// The phase and the ship after each frame, for the page's inspection hook.
void zemrak_note_frame(float onTitle, float shipX, float shipY);
// The session has begun; its recording is offered for download under this file name.
void zemrak_session_began(const char* recordingFileName);
// A line of the session's recording, and one of its trace; `length` bytes, no newline.
void zemrak_recording_line(const char* line, int length);
void zemrak_trace_line(const char* line, int length);
// Whether the page keeps the trace (it asked for one in its address): 1 or 0.
int zemrak_page_wants_trace();
// The module is ready: the page now asks this runner for a game or for a recording to be
// watched.
void zemrak_page_ready(zemrak::PageRunner* runner);
// A recording the page asked to watch cannot be read: the line, 0 for none, and why.
void zemrak_watch_refused(int line, const char* reason);
// The program has ended.
void zemrak_game_ended();
}
