#!/usr/bin/env bash
# The SDL game end to end: without a display it must refuse at once; under a virtual X server
# it must show the title, start a flight on Enter with the start cue, steer, and on SIGTERM
# (what closing the window sends) play the exit cue and end with status 0.
# Usage: e2e.sh PATH_TO_ZEMRAK. Exit 77 (skipped) when a needed tool is missing.
set -uo pipefail

ZEMRAK=${1:?usage: e2e.sh PATH_TO_ZEMRAK}
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool import compare identify python3 timeout

# Without a display SDL would quietly fall back to drawing nowhere; the game must say so.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$ZEMRAK" --mute \
    >/dev/null 2>"$OUT/nodisplay.log"
rc=$?
[ "$rc" -eq 1 ] || fail "without a display the exit status is $rc, not 1"
grep -q '^zemrak: cannot open a window: ' "$OUT/nodisplay.log" ||
    fail "without a display: $(cat "$OUT/nodisplay.log")"

xvfb_start
game_start
sleep 1
import -window "$WID" "$OUT/title.png" || fail "cannot capture the title"

# The disk driver writes the samples at about the pace they would sound, so the file's length
# tells where in it the start cue must come.
enterSample=$(( $(stat -c %s "$OUT/audio.raw") / 2 ))
# Keys without --window: a key sent to a window can stay held in the server.
xdotool key Return
sleep 0.6
xdotool key Right Right Up
sleep 0.6
import -window "$WID" "$OUT/flight.png" || fail "cannot capture the flight"

kill -TERM "$GPID"
game_wait
rc=$?
[ "$rc" -eq 0 ] || fail "after SIGTERM the exit status is $rc, not 0"

read -r width height < <(identify -format '%w %h' "$OUT/title.png")
[ $(( width * 3 )) -eq $(( height * 4 )) ] || fail "the window is ${width}x${height}, not 4:3"
# The title's block-letter banner is drawn in light grey.
banner=$(convert "$OUT/title.png" -fill black +opaque '#AAAAAA' -fill white -opaque '#AAAAAA' \
    -format '%[fx:int(mean*w*h)]' info:)
[ "$banner" -gt $(( width * height / 50 )) ] || fail "no banner on the title ($banner pixels)"
changed=$(compare -metric AE "$OUT/title.png" "$OUT/flight.png" null: 2>&1)
[ "${changed%% *}" -gt $(( width * height / 50 )) ] 2>/dev/null ||
    fail "the flight looks like the title ($changed pixels differ)"

python3 - "$OUT/audio.raw" "$enterSample" <<'PY' || fail "the sound is not what the game played"
import struct
import sys

RATE = 48000
WINDOW = RATE // 200  # 5 ms
data = open(sys.argv[1], "rb").read()
enter = int(sys.argv[2])
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])

# Stretches of sound: windows with a sample above the noise floor, gaps under 30 ms bridged.
loud = [max(map(abs, samples[i : i + WINDOW])) > 300 for i in range(0, len(samples), WINDOW)]
bursts = []
for index, is_loud in enumerate(loud):
    if not is_loud:
        continue
    if bursts and index - bursts[-1][1] <= 6:
        bursts[-1][1] = index + 1
    else:
        bursts.append([index, index + 1])
bursts = [(a * WINDOW, b * WINDOW) for a, b in bursts]
print("sound at", ", ".join("%.3f s for %.0f ms" % (a / RATE, (b - a) * 1000 / RATE) for a, b in bursts))

def six_tones(burst):
    # Six tones of half a tick, 27.5 ms each, back to back: 165 ms and the speaker's decay;
    # a loaded machine may start one a little late. The other cues have one to three tones.
    return 0.150 <= (burst[1] - burst[0]) / RATE <= 0.250

start_cues = [b for b in bursts if enter - RATE // 20 <= b[0] <= enter + RATE]
if not start_cues or not six_tones(start_cues[0]):
    sys.exit("no start cue of six tones after Enter at %.3f s" % (enter / RATE))
if not bursts or bursts[-1] == start_cues[0] or not six_tones(bursts[-1]):
    sys.exit("the sound does not end with the exit cue of six tones")
if len(samples) - bursts[-1][1] < RATE // 50:
    sys.exit("the sound device closed before the exit cue had died away")
PY

echo "PASS: no display refused; title, flight, start and exit cues, exit status 0"
