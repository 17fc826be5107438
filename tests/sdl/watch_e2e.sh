#!/usr/bin/env bash
# Watching recordings in the window, driven by real key events under a virtual X server whose
# own key repeat is on. A recording of a plain key script (which starts at noon) with a check
# after its last keystroke: Space pauses, Left and Right seek ten seconds back and on, a held
# Right goes on seeking, the end shows the recording's last frame, Home its start, + and -
# change the speed, Esc ends with status 0. Each picture is identified by its screen hash in the
# trace that zemrak-replay gives for the same recording. A recording whose check fails ends on the frame
# of that check with status 4; one that cannot be read gives status 2, and no display 1.
# Usage: watch_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY. Exit 77 (skipped) when a tool is
# missing.
set -uo pipefail

# The screenshots go to the game's current folder, the test's own: the programs by their full
# names.
ZEMRAK=$(realpath "${1:?usage: watch_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}")
REPLAY=$(realpath "${2:?usage: watch_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}")
PICTURES="$(cd "$(dirname "$0")" && pwd)/pictures.py"
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool import convert python3 timeout

step() {
    echo "$SECONDS s: $*"
}
x() {
    timeout 10 xdotool "$@" || fail "xdotool $* did not finish"
}

# The recordings: a flight from frame 3, with the check a live host writes on its last frame,
# after the last keystroke; and the same with a check at frame 40 that cannot hold.
mkdir -p "$OUT/shots"
cd "$OUT/shots" || fail "no folder for the screenshots"
printf '3 enter\n' >"$OUT/flight.keys"
"$REPLAY" --frames 500 --trace "$OUT/flight.jsonl" "$OUT/flight.keys" 2>"$OUT/replay.log" ||
    fail "zemrak-replay failed: $(cat "$OUT/replay.log")"
lastRng=$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readlines()[-1])["rng"])' \
    "$OUT/flight.jsonl")
REC="$OUT/session.keys"
printf '# a session\n3 enter\n500 rng:%s\n' "$lastRng" >"$REC"
BROKEN="$OUT/broken.keys"
printf '3 enter\n40 rng:1\n500 rng:%s\n' "$lastRng" >"$BROKEN"
"$REPLAY" --trace "$OUT/broken.jsonl" "$BROKEN" 2>"$OUT/broken-replay.log"
[ $? -eq 4 ] || fail "zemrak-replay replays the broken recording: $(cat "$OUT/broken-replay.log")"

# Without a display, or with a recording that cannot be read, the watch says so at once.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$ZEMRAK" --mute --watch "$REC" \
    >/dev/null 2>"$OUT/nodisplay.log"
rc=$?
[ "$rc" -eq 1 ] || fail "watching without a display gives status $rc, not 1"
grep -q '^zemrak: cannot open a window: ' "$OUT/nodisplay.log" ||
    fail "watching without a display: $(cat "$OUT/nodisplay.log")"
timeout 10 "$ZEMRAK" --mute --watch "$OUT/missing.keys" >/dev/null 2>"$OUT/missing.log"
rc=$?
[ "$rc" -eq 2 ] || fail "watching a missing recording gives status $rc, not 2"
grep -qx "zemrak: $OUT/missing.keys: No such file or directory" "$OUT/missing.log" ||
    fail "watching a missing recording: $(cat "$OUT/missing.log")"
printf '3 enter\n4 upp\n' >"$OUT/bad.keys"
timeout 10 "$ZEMRAK" --mute --watch "$OUT/bad.keys" >/dev/null 2>"$OUT/bad.log"
rc=$?
[ "$rc" -eq 2 ] || fail "watching a bad recording gives status $rc, not 2"
grep -qx "zemrak: $OUT/bad.keys:2: unknown key word 'upp'" "$OUT/bad.log" ||
    fail "watching a bad recording: $(cat "$OUT/bad.log")"

xvfb_start -ardelay 250 -arinterval 100

# A capture of the window, numbered.
captures=0
capture() {
    captures=$((captures + 1))
    CAPTURE="$OUT/capture-$captures.png"
    timeout 10 import -window "$WID" "$CAPTURE" || fail "cannot capture the window"
}
# Waits up to 10 s for the watch's state word to be this many characters wide.
wait_status() {
    local until=$((SECONDS + 10)) cells
    while [ "$SECONDS" -lt "$until" ]; do
        capture
        cells=$(python3 "$PICTURES" status-cells "$CAPTURE") || fail "cannot read $CAPTURE"
        [ "$cells" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the state word is $cells characters wide, not $1"
}
# The end's panel is the blue of colour 1 in the picture's middle.
panel_pixels() {
    convert "$1" -gravity center -crop 50%x30%+0+0 -fill black +opaque '#0000AA' \
        -fill white -opaque '#0000AA' -format '%[fx:int(mean*w*h)]' info:
}
wait_panel() {
    local until=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$until" ]; do
        capture
        [ "$(panel_pixels "$CAPTURE")" -gt 1000 ] && return 0
        sleep 0.1
    done
    fail "$1: the end of the recording is not shown"
}
# F12: the shown page's screen hash, from the screenshot the game saves in its folder; with
# "as-shown", the screenshot must be the picture in the window too (which the end's panel
# covers in part). Run in a subshell, so it counts the screenshots in the game's messages.
shown_hash() {
    local before saved file until=$((SECONDS + 10))
    before=$(grep -c '^zemrak: screenshot saved to ' "$OUT/err.log")
    x key F12
    while [ "$SECONDS" -lt "$until" ]; do
        saved=$(grep -c '^zemrak: screenshot saved to ' "$OUT/err.log")
        [ "$saved" -gt "$before" ] && break
        sleep 0.05
    done
    [ "$saved" -gt "$before" ] || fail "F12 saved no screenshot" >&2
    file=$(grep '^zemrak: screenshot saved to ' "$OUT/err.log" | sed -n "$((before + 1))p")
    file=${file#zemrak: screenshot saved to }
    if [ "${1:-}" = as-shown ]; then
        capture
        local differ
        differ=$(python3 "$PICTURES" page-differs "$CAPTURE" "$file")
        [ "$differ" = 0 ] ||
            fail "the screenshot is not the picture in the window ($differ pixels)" >&2
    fi
    python3 "$PICTURES" page-hash "$file"
}
# The frames of the trace $1 whose screen hash is $2, and when each could be on the screen:
# from the start of the frame (the end of the one before) to the end of the next.
frames_of() {
    python3 - "$1" "$2" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
frames = [l for l in lines if "frame" in l]
for f in frames:
    if f["screen"] == sys.argv[2]:
        n = f["frame"]
        begin = frames[n - 1]["time"] if n > 0 else f["time"]
        end = frames[n + 1]["time"] if n + 1 < len(frames) else frames[-1]["time"] + 1
        print(n, begin, end)
PY
}
SEEK_UNITS=5826  # ten seconds: 10 * 1193180 * 32 / 65536, rounded down
# Checks that the page now shown is one the recording may show $1 seeks of ten seconds after
# the one shown at the moment of $AT (its frames and their times).
check_seek() {
    local now
    now=$(frames_of "$OUT/flight.jsonl" "$(shown_hash as-shown)")
    [ -n "$now" ] || fail "$2: the page shown is no frame of the recording at noon"
    python3 - "$AT" "$now" "$1" "$SEEK_UNITS" <<'PY' || fail "$2: the watch is not ten seconds a seek on"
import sys
before = [tuple(map(int, l.split())) for l in sys.argv[1].splitlines()]
after = [tuple(map(int, l.split())) for l in sys.argv[2].splitlines()]
shift = int(sys.argv[3]) * int(sys.argv[4])
if not any(b[1] + shift < a[2] and a[1] < b[2] + shift for b in before for a in after):
    sys.exit("from frames %s, %s seeks gave frames %s" %
             ([b[0] for b in before], sys.argv[3], [a[0] for a in after]))
PY
}

step "watching a recording"
game_start --watch "$REC" --mute
x key space
wait_status 6 "Space"
AT=$(frames_of "$OUT/flight.jsonl" "$(shown_hash as-shown)")
[ -n "$AT" ] || fail "the page shown is no frame of the recording played from noon"
x key Right
check_seek 1 "Right"
x key Right
x key Right
check_seek 3 "Right three times"
x key Left
check_seek 2 "Left after three Rights"
wait_status 6 "seeking while paused"

step "a held Right seeks on until the end"
x keydown Right
wait_panel "a held Right"
x keyup Right
endFrames=$(frames_of "$OUT/flight.jsonl" "$(shown_hash)" | cut -d' ' -f1)
[ "$endFrames" = 500 ] || fail "the end shows frame ${endFrames:-none}, not the last frame, 500"

step "the speed"
x key Home
# Still paused, on a page the recording shows at its start time (frame 1's page comes at once).
startFrames=$(frames_of "$OUT/flight.jsonl" "$(shown_hash as-shown)")
start=$(head -n 1 "$OUT/flight.jsonl" | sed 's/^{"frame":0,"key":\[\],"time":\([0-9]*\),.*/\1/')
echo "$startFrames" | awk -v t="$start" '$2 <= t && t < $3 { found = 1 } END { exit !found }' ||
    fail "Home shows frame $(echo $startFrames | cut -d' ' -f1), not one of the start"
x key space
wait_status 0 "playing at the normal speed"
x key minus
wait_status 4 "- (half the speed)"
x key minus
wait_status 4 "- at the slowest"
x key equal
wait_status 0 "+ after -"
x key equal
wait_status 2 "+ (twice the speed)"
x key Escape
game_wait
rc=$?
[ "$rc" -eq 0 ] || fail "the watch ended with status $rc, not 0"

step "a recording that no longer replays"
game_start --watch "$BROKEN" --mute
for _ in 1 2; do
    x key Right
done
wait_panel "the broken recording"
brokenEnd=$(frames_of "$OUT/broken.jsonl" "$(shown_hash)" | cut -d' ' -f1)
[ "$brokenEnd" = 40 ] || fail "the broken recording ends on frame ${brokenEnd:-none}, not 40"
x key Escape
game_wait
rc=$?
[ "$rc" -eq 4 ] || fail "the broken recording's watch ended with status $rc, not 4"
expected=$(sed 's/^zemrak-replay: /zemrak: /' "$OUT/broken-replay.log")
grep -qxF "$expected" "$OUT/err.log" || fail "the broken recording is not reported as '$expected'"

echo "PASS: watching pauses, seeks both ways, held and to the end, changes speed, and ends" \
    "with the statuses of what it watched"
