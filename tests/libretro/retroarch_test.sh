#!/usr/bin/env bash
# The core in Debian's RetroArch itself, headless: its screenshot after N frames must be the
# replay tool's picture of the frame on the screen at that moment, worked out from the rules of
# the frontend's clock (frontend_model.py), with no input and with an input movie that steers
# the ship; run-ahead (two frames ahead, in one instance or two) must show the plain run's
# picture two frames on, and rewind the plain run's; the session recorded with run-ahead on
# must replay and hold the keys the movie typed; and RetroArch must not complain about the
# core's save states.
# Usage: retroarch_test.sh CORE INFO REPLAY (KEEP=1 keeps the test's folder, for a look after a
# failure). Exit 77 (skipped) when a needed tool is missing.
set -uo pipefail

CORE=${1:?usage: retroarch_test.sh CORE INFO REPLAY}
INFO=${2:?usage: retroarch_test.sh CORE INFO REPLAY}
REPLAY=${3:?usage: retroarch_test.sh CORE INFO REPLAY}
MODEL=$(dirname "$0")/frontend_model.py
PYTHON=/usr/bin/python3
for tool in retroarch compare convert readelf "$PYTHON"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# A core built with the sanitizers needs their runtime loaded before everything else, which
# RetroArch is not.
if readelf -d "$CORE" | grep -q 'NEEDED.*lib[at]san'; then
    echo "skipped: the core is built with the sanitizers, which RetroArch cannot load"
    exit 77
fi
OUT=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$OUT"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# RetroArch finds the core and its info file where its configuration says, and writes nothing
# outside the test's folder.
mkdir -p "$OUT"/{cores,info,saves,states,shots,system,home}
cp "$CORE" "$OUT/cores/zemrak_libretro.so"
cp "$INFO" "$OUT/info/zemrak_libretro.info"
cat >"$OUT/retroarch.cfg" <<CFG
video_driver = "null"
audio_driver = "null"
input_driver = "null"
joypad_driver = "null"
menu_driver = "null"
audio_enable = "false"
video_vsync = "false"
config_save_on_exit = "false"
core_info_cache_enable = "false"
libretro_directory = "$OUT/cores"
libretro_info_path = "$OUT/info"
savestate_directory = "$OUT/states"
savefile_directory = "$OUT/saves"
screenshot_directory = "$OUT/shots"
system_directory = "$OUT/system"
global_core_options = "true"
core_options_path = "$OUT/options.cfg"
CFG
echo 'zemrak_start_time = "12:00:00"' >"$OUT/options.cfg"
printf 'run_ahead_enabled = "true"\nrun_ahead_frames = "2"\nrun_ahead_secondary_instance = "false"\n' \
    >"$OUT/runahead.cfg"
printf 'rewind_enable = "true"\nrewind_granularity = "1"\n' >"$OUT/rewind.cfg"

# retroarch NAME FRAMES [CONFIG] [MOVIE]: the screenshot after FRAMES frames, as NAME.png.
retroarch_run() {
    local name=$1 frames=$2 extra=${3:-} movie=${4:-}
    local args=(-c "$OUT/retroarch.cfg" -L "$OUT/cores/zemrak_libretro.so" "--max-frames=$frames"
        --max-frames-ss "--max-frames-ss-path=$OUT/$name.png" --verbose "--log-file=$OUT/$name.log")
    [ -n "$extra" ] && args+=("--appendconfig=$extra")
    [ -n "$movie" ] && args+=(-P "$movie")
    (cd "$OUT/home" && HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home" DBUS_FATAL_WARNINGS=0 \
        timeout 60 retroarch "${args[@]}" >"$OUT/$name.out" 2>&1) ||
        fail "retroarch ($name) ended with status $?: $(tail -5 "$OUT/$name.out")"
    [ -s "$OUT/$name.png" ] || fail "retroarch ($name) wrote no screenshot"
    if grep -E -i 'lacks (deterministic|serialized) save state|\[libretro (WARN|ERROR)\]' "$OUT/$name.log"; then
        fail "retroarch ($name) complains about the core"
    fi
}

# expect_frame NAME FRAMES SCRIPT: NAME.png is the replay's picture of the frame shown after
# FRAMES calls of the session the script types.
expect_frame() {
    local name=$1 frames=$2 script=$3 shown
    "$REPLAY" --frames $((frames / 6 + 10)) --trace "$OUT/$name.trace" --png "$OUT/$name.frames" \
        "$script" || fail "zemrak-replay failed on $script"
    shown=$("$PYTHON" "$MODEL" shown "$OUT/$name.trace" "$frames" 12:00:00) ||
        fail "the model failed on $name"
    if [ "$shown" -eq 0 ]; then
        # Before the first frame's page is shown, the screen is what start-up leaves: black.
        same_picture "$OUT/$name.png" "$OUT/black.png" ||
            fail "$name: the screenshot after $frames frames is not the black screen of start-up"
    else
        same_picture "$OUT/$name.png" "$(printf '%s/frame-%06d.png' "$OUT/$name.frames" "$shown")" ||
            fail "$name: the screenshot after $frames frames is not frame $shown of the replay"
    fi
}

# Compares the colours of two pictures, pixel for pixel.
same_picture() {
    local differing
    differing=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [ "$differing" = "0" ]
}

# movie FILE SCRIPT: a BSV movie of what the lines "CALL BUTTON..." of SCRIPT hold, a call each:
# the three reads of the core (the buttons' bits, the stick's x and y) after the 16-byte header,
# starting from the core's own start.
movie() {
    "$PYTHON" - "$1" "$2" <<'PY'
import struct, sys
bits = {"b": 0, "y": 1, "select": 2, "start": 3, "up": 4, "down": 5, "left": 6, "right": 7,
        "a": 8}
held_from = {}
for line in open(sys.argv[2]):
    words = line.split()
    if words:
        held_from[int(words[0])] = words[1:]
last = max(held_from) + 400
with open(sys.argv[1], "wb") as out:
    out.write(b"BSV1" + struct.pack("<III", 0, 0, 0))
    held = []
    for call in range(1, last + 1):
        held = held_from.get(call, held)
        mask = sum(1 << bits[button] for button in held)
        out.write(struct.pack("<hhh", mask, 0, 0))
PY
}

: >"$OUT/nothing.keys"
convert -size 320x200 xc:black "$OUT/black.png"
# Without input: the start-up's black screen gives way to the title only once the title's first
# frame, whose chime holds it, has shown its page.
for frames in 5 9 30 101; do
    retroarch_run "plain-$frames" $frames
    expect_frame "plain-$frames" $frames "$OUT/nothing.keys"
done

# Run-ahead shows two frames ahead of the plain run, as a core with exact save states gives.
for frames in 7 28; do
    retroarch_run "ahead-$frames" $frames "$OUT/runahead.cfg"
    same_picture "$OUT/ahead-$frames.png" "$OUT/plain-$((frames + 2)).png" ||
        fail "with run-ahead, the screenshot after $frames frames is not the plain one after $((frames + 2))"
done
retroarch_run rewind-101 101 "$OUT/rewind.cfg"
same_picture "$OUT/rewind-101.png" "$OUT/plain-101.png" ||
    fail "with rewind on, the screenshot after 101 frames is not the plain one"

# A movie: Start leaves the title, a held right repeats, then up and down steer.
cat >"$OUT/steer.pad" <<'PAD'
20 start
22
60 right
110
130 up
140
150 down
156
PAD
movie "$OUT/steer.bsv" "$OUT/steer.pad"
"$PYTHON" "$MODEL" script "$OUT/steer.pad" 175 12:00:00 "$REPLAY" "$OUT/steer.keys" ||
    fail "the model cannot work out what the movie types"
for frames in 99 175; do
    retroarch_run "steer-$frames" $frames "" "$OUT/steer.bsv"
    expect_frame "steer-$frames" $frames "$OUT/steer.keys"
done
same_picture "$OUT/steer-175.png" "$OUT/plain-101.png" && fail "the movie did not steer"
# The movie with run-ahead: two frames ahead again, the keys included.
retroarch_run steer-ahead-97 97 "$OUT/runahead.cfg" "$OUT/steer.bsv"
same_picture "$OUT/steer-ahead-97.png" "$OUT/steer-99.png" ||
    fail "with run-ahead, the movie's screenshot after 97 frames is not the plain one after 99"
same_picture "$OUT/steer-ahead-97.png" "$OUT/steer-175.png" && fail "the pictures do not change"
# The same with run-ahead's second instance of the core, and the movie with rewind on.
sed 's/run_ahead_secondary_instance = "false"/run_ahead_secondary_instance = "true"/' \
    "$OUT/runahead.cfg" >"$OUT/second-instance.cfg"
retroarch_run steer-second-97 97 "$OUT/second-instance.cfg" "$OUT/steer.bsv"
same_picture "$OUT/steer-second-97.png" "$OUT/steer-99.png" ||
    fail "with run-ahead's second instance, the screenshot after 97 frames is not the plain one after 99"
retroarch_run steer-rewind-175 175 "$OUT/rewind.cfg" "$OUT/steer.bsv"
same_picture "$OUT/steer-rewind-175.png" "$OUT/steer-175.png" ||
    fail "with rewind on, the movie's screenshot after 175 frames is not the plain one"

# The movie again, two frames ahead and recorded: the recording holds the keys the movie typed
# at the frames that got them, and zemrak-replay replays it, its generator checks included.
printf 'zemrak_start_time = "12:00:00"\nzemrak_record = "on"\n' >"$OUT/record-options.cfg"
printf 'core_options_path = "%s"\n' "$OUT/record-options.cfg" >"$OUT/record.cfg"
cat "$OUT/runahead.cfg" >>"$OUT/record.cfg"
retroarch_run steer-recorded 175 "$OUT/record.cfg" "$OUT/steer.bsv"
recording=("$OUT"/saves/zemrak-*.keys)
[ ${#recording[@]} -eq 1 ] && [ -s "${recording[0]}" ] || fail "no recording in the save folder"
"$REPLAY" --trace "$OUT/recorded.trace" "${recording[0]}" 2>"$OUT/recorded.err" ||
    fail "zemrak-replay does not replay the recording: $(cat "$OUT/recorded.err")"
last=$(grep -v '^#' "${recording[0]}" | tail -1)
[[ $last =~ ^[0-9]+\ rng:[0-9]+$ ]] || fail "the recording does not end with a generator check: $last"
grep -v -E '^#|at:|rng:' "${recording[0]}" >"$OUT/recorded.keys"
awk -v last="${last%% *}" '$1 <= last' "$OUT/steer.keys" | cmp -s - "$OUT/recorded.keys" ||
    fail "the recording's keys are not the movie's: $(diff "$OUT/steer.keys" "$OUT/recorded.keys")"

echo "PASS: RetroArch shows the replay's frames, ahead and with rewind, plays the movie and records it"
