#!/usr/bin/env bash
# The SDL game end to end, recorded and replayed. Without a display it must refuse at once.
# Under a virtual X server whose own key repeat is on, a session is played with keys sent to
# the window: Enter and the start cue, steering up and down, a held right arrow, a stop of the
# whole process in mid-flight, a crash back to the title, a letter held there, and Esc with
# the exit cue; both held keys must repeat at the game's own pace. The recording it leaves (also as the last session in
# the state folder) must say which keystroke reached which frame and where the stop moved the
# time on, its replay by zemrak-replay must give the live trace byte for byte, and the live
# trace must show what the game did with each key. Then the recording is watched: pausing
# holds the picture, seeking to the end shows the end, Home leaves it, Esc ends. Last, closing
# the window ends a session like Esc.
# Usage: e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY. Exit 77 (skipped) when a tool is missing.
set -uo pipefail

ZEMRAK=${1:?usage: e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}
REPLAY=${2:?usage: e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool import compare identify python3 timeout ps

# Without a display SDL would quietly fall back to drawing nowhere; the game must say so.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$ZEMRAK" --mute \
    >/dev/null 2>"$OUT/nodisplay.log"
rc=$?
[ "$rc" -eq 1 ] || fail "without a display the exit status is $rc, not 1"
grep -q '^zemrak: cannot open a window: ' "$OUT/nodisplay.log" ||
    fail "without a display: $(cat "$OUT/nodisplay.log")"
# A recording that cannot be made stops the game before its window opens.
timeout 10 "$ZEMRAK" --mute --record "$OUT/no/such/folder/run.keys" >/dev/null 2>"$OUT/norecord.log"
rc=$?
[ "$rc" -eq 3 ] || fail "a recording that cannot be made gives exit status $rc, not 3"
grep -qx "zemrak: $OUT/no/such/folder/run.keys: No such file or directory" "$OUT/norecord.log" ||
    fail "a recording that cannot be made: $(cat "$OUT/norecord.log")"

# The server repeats a held key by itself, as a desktop does, but sooner and far faster than
# the game's own repeat (half a second, then 30 a second), which alone must reach the game.
xvfb_start -ardelay 250 -arinterval 10
REC="$OUT/session.keys"
LIVE="$OUT/live.jsonl"
game_start --record "$REC" --trace "$LIVE"

# Every tool the test drives is given a bound, so that one that hangs says so.
x() {
    timeout 10 xdotool "$@" || fail "xdotool $* did not finish"
}
shot() {
    timeout 10 import -window "$WID" "$OUT/$1" || fail "cannot capture $1"
}

# The phase in the last line of the live trace, as the game writes it frame by frame:
# onTitle and crashed.
last_state() {
    local line
    line=$(tail -n 1 "$LIVE" 2>/dev/null)
    [[ $line =~ \"onTitle\":([01]),.*\"crashed\":([01]), ]] &&
        echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}
# Waits up to $2 seconds for the last trace line to read "$1" (onTitle crashed).
wait_state() {
    local until=$(( SECONDS + $2 ))
    while [ "$SECONDS" -lt "$until" ]; do
        [ "$(last_state)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
# Where the test is, with the seconds since it began: a test that overran shows its last step.
step() {
    echo "$SECONDS s: $*"
}

step "the title"
sleep 1
shot title.png
# The disk driver writes the samples at about the pace they would sound, so the file's length
# tells where in it the start cue must come.
enterSample=$(( $(stat -c %s "$OUT/audio.raw") / 2 ))
# Keys without --window: a key sent to a window can stay held in the server.
step "Enter"
x key Return
wait_state "0 0" 5 || fail "Enter did not start a flight"
sleep 0.3
for key in Up Up Down; do
    x key "$key"
    sleep 0.3
done
shot flight.png
step "steering, then the right arrow held"
x keydown Right
sleep 1.5
x keyup Right
sleep 0.3

# The whole game stops for a second, as a laptop's lid or a debugger would hold it.
GAME=$(ps --ppid "$GPID" -o pid= | tr -d ' ')
[ -n "$GAME" ] || fail "no game process under $GPID"
step "stopping the game"
kill -STOP "$GAME"
sleep 1
kill -CONT "$GAME"
sleep 0.5

# On to the right edge: too little energy there wrecks the ship, and the wreck goes back to
# the title (in the same frame, when the ship arrives far enough right).
step "on to the right edge"
x keydown Right
wait_state "1 0" 30
back=$?
x keyup Right
[ "$back" -eq 0 ] || fail "the ship did not crash at the right edge and go back to the title ($(last_state))"
step "back on the title"
# A key that types a letter, held on the title, where it does nothing.
x keydown a
sleep 1.5
x keyup a
sleep 0.3
step "Esc"
x key Escape
game_wait
rc=$?
[ "$rc" -eq 0 ] || fail "after Esc the exit status is $rc, not 0"

step "checking the session"
cmp -s "$REC" "$XDG_STATE_HOME/zemrak/last-session.keys" ||
    fail "the last session kept in the state folder is not the recording"
"$REPLAY" --trace "$OUT/replayed.jsonl" "$REC" 2>"$OUT/replay.log" ||
    fail "zemrak-replay failed on the recording: $(cat "$OUT/replay.log")"
cmp "$LIVE" "$OUT/replayed.jsonl" ||
    fail "the replay of the recording differs from the live trace"

python3 - "$REC" "$LIVE" <<'PY' || fail "the session is not what was played"
import json
import sys

UNITS_PER_SECOND = 1193180 * 32 / 65536
recording = [line.split() for line in open(sys.argv[1]) if line.strip() and line[0] != "#"]
trace = [json.loads(line) for line in open(sys.argv[2])]
frames = [line for line in trace if "frame" in line]

# Keystrokes typed per frame, and the frames whose time a catch-up moved.
typed = {}
moved = {}
for frame, *items in recording:
    for item in items:
        if item.startswith("at:"):
            moved[int(frame)] = int(item[3:])
        elif not item.startswith("rng:"):
            typed.setdefault(int(frame), []).append(item)

# The stop: the frame after it starts at least 0.8 s after the frame before it ended.
stops = [f for f, at in moved.items() if f > 0 and at - frames[f - 1]["time"] > 0.8 * UNITS_PER_SECOND]
if len(stops) != 1:
    sys.exit("the stop should move the time on once, not at frames %s (catch-ups: %s)" % (stops, moved))

# Each arrow read in flight moves the ship by its step of 5, give or take the jitter of 1.
def steps(code, axis, sign):
    result = []
    for before, after in zip(frames, frames[1:]):
        flying = [f["state"]["onTitle"] == 0 and f["state"]["crashed"] == 0 and
                  f["state"]["shieldActive"] == 0 for f in (before, after)]
        if after["key"] == [0, code] and all(flying):
            result.append(sign * (after["state"][axis] - before["state"][axis]))
    return result
ups, downs = steps(72, "shipY", -1), steps(80, "shipY", 1)
if len(ups) != 2 or len(downs) != 1 or any(not 3.5 <= s <= 6.5 for s in ups + downs):
    sys.exit("up and down did not steer: up %s, down %s" % (ups, downs))
rights = steps(77, "shipX", 1)
if len(rights) < 10 or any(not 4.5 <= s <= 7.5 for s in rights):
    sys.exit("the held right arrow did not move the ship 5 (and the drift 1) a frame: %s" % rights)

# A held key repeats at the game's pace, first after half a second, then 30 times a second,
# not faster with the server's own repeats mixed in. Counted in the middle of the hold, where
# the repeat runs, against the time of the frames that received them.
def check_hold(word, frames_held):
    first, last = frames_held[0], frames_held[-1]
    middle = [f for f in frames_held if first + 6 < f < last]
    count = sum(typed[f].count(word) for f in middle)
    seconds = (frames[middle[-1] - 1]["time"] - frames[middle[0] - 2]["time"]) / UNITS_PER_SECOND
    if not 22 <= count / seconds <= 38:
        sys.exit("a held %s repeats %.1f times a second, not 30 (%d in %.2f s)"
                 % (word, count / seconds, count, seconds))
    second = next(f for f in frames_held if f > first or typed[f].count(word) > 1)
    if frames[second - 1]["time"] - frames[first - 1]["time"] < 0.35 * UNITS_PER_SECOND:
        sys.exit("the repeat of %s began before half a second had passed" % word)

check_hold("'a'", [f for f in sorted(typed) if "'a'" in typed[f]])
check_hold("right", [f for f in sorted(typed) if "right" in typed[f] and f < stops[0]])

# A crash, then the title; Esc read in the last frame, then the exit sequence
crash = next(i for i, f in enumerate(frames) if f["state"]["crashed"] == 1)
if not any(f["state"]["onTitle"] == 1 for f in frames[crash:]):
    sys.exit("no title after the crash")
# (behind the letters still in the keyboard buffer).
last_typed = max(typed)
if frames[-1]["key"] != [27] or typed[last_typed][-1] != "esc" or last_typed > frames[-1]["frame"]:
    sys.exit("the last frame did not read the Esc typed last")
if "exit" not in trace[-1] or len(trace[-1]["tones"]) != 6:
    sys.exit("the trace does not end with the exit sequence and its six tones")
PY

read -r width height < <(identify -format '%w %h' "$OUT/title.png")
# The picture at 4:3, and the strip of the window's own lines under it.
[ $(( width * 3 )) -eq $(( (height - 14 * width / 480) * 4 )) ] ||
    fail "the window is ${width}x${height}, not 4:3 and the strip"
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

# Watching the recording. The end's panel is the blue of colour 1 in the picture's middle.
panel_pixels() {
    convert "$1" -gravity center -crop 50%x30%+0+0 -fill black +opaque '#0000AA' \
        -fill white -opaque '#0000AA' -format '%[fx:int(mean*w*h)]' info:
}
step "watching"
game_start --watch "$REC" --mute
sleep 1.5
x key space
sleep 0.3
shot paused1.png
sleep 0.6
shot paused2.png
held=$(compare -metric AE "$OUT/paused1.png" "$OUT/paused2.png" null: 2>&1)
[ "${held%% *}" = 0 ] || fail "the paused watch changed ($held pixels)"
# Seeking on, ten seconds a press, reaches the end of the recording, paused there.
for _ in $(seq 6); do
    x key Right
    sleep 0.2
done
sleep 0.5
shot end.png
[ "$(panel_pixels "$OUT/end.png")" -gt 1000 ] || fail "the end of the recording is not shown"
x key Home
sleep 0.5
shot again.png
[ "$(panel_pixels "$OUT/again.png")" -eq 0 ] || fail "the end is still shown after Home"
x key Escape
game_wait
rc=$?
[ "$rc" -eq 0 ] || fail "the watch ended with status $rc, not 0"

# Closing the window (which SIGTERM stands for) ends the session after its frame, as Esc does.
# A trace that fills the disk is reported at once; the game plays on and ends with status 3.
step "closing the window"
game_start --mute --record "$OUT/closed.keys" --trace /dev/full
sleep 1
grep -qx 'zemrak: /dev/full: No space left on device' "$OUT/err.log" ||
    fail "a full disk under the trace is not reported at once"
kill -TERM "$GPID"
game_wait
rc=$?
[ "$rc" -eq 3 ] || fail "after SIGTERM with a trace that could not be written the status is $rc, not 3"
tail -n 2 "$OUT/closed.keys" | grep -q '^[0-9]* rng:[0-9]*$' ||
    fail "the closed session's recording does not end with its last frame's check"
grep -q '^# the game was closed after frame ' "$OUT/closed.keys" ||
    fail "the closed session's recording does not say where it was closed"

echo "PASS: no display refused; recorded session replays byte for byte, with its stop, steering," \
    "key repeat, crash, start and exit cues; watching pauses, seeks and ends; closing ends"
