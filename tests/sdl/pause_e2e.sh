#!/usr/bin/env bash
# The window's own commands under a virtual X server, without and with a window manager: on
# the title a line under the picture on how to start; F1's help pauses the game and Esc closes
# it without ending the game; P, Pause and the window losing the focus pause it, with the
# notice over the picture; fullscreen fills the screen. The recording holds no P, catches up
# after each pause and after nothing else, and replays byte for byte. With
# --no-pause-on-focus-loss the game plays on without the focus. A trace that cannot be written
# is said in the strip under the picture. Watching: the progress line in the strip, a click on
# it seeks, '.' steps a frame while paused.
# Usage: pause_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY. Exit 77 (skipped) when a tool is
# missing.
set -uo pipefail

ZEMRAK=${1:?usage: pause_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}
REPLAY=${2:?usage: pause_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool xwininfo import convert timeout

x() {
    timeout 10 xdotool "$@" || fail "xdotool $* did not finish"
}
lines() {
    grep -c '' "$LIVE"
}
# Waits up to 10 s for the command to succeed.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$step: never $*"
}
longer_than() {
    [ "$(lines)" -gt "$1" ]
}
trace_grows() {
    wait_for longer_than "$(lines)"
}
# The window is 960 x 748: the picture in rows 0 to 719, the strip of 28 rows under it.
# The pixels of a colour in a part of the window: WxH+X+Y.
pixels() {
    import -window "$WID" "$OUT/shot.png" 2>/dev/null &&
        convert "$OUT/shot.png" -crop "$1" +repage -fill black +opaque "$2" -fill white \
            -opaque "$2" -format '%[fx:int(mean*w*h)]' info:
}
# The panel's blue in the picture's middle.
panel_shows() {
    [ "$(pixels 480x300+240+210 '#0000AA')" -gt 10000 ]
}
panel_gone() {
    # The ship has a little of that blue.
    [ "$(pixels 480x300+240+210 '#0000AA')" -lt 3000 ]
}
title_line_shows() {
    [ "$(pixels 600x28+0+720 '#AAAAAA')" -gt 500 ]
}
title_line_gone() {
    [ "$(pixels 600x28+0+720 '#AAAAAA')" -eq 0 ]
}
on_title() {
    [[ $(tail -n 1 "$LIVE") =~ \"onTitle\":$1, ]]
}
# The game stands still: no trace line comes while it is paused. The frames it paused in go to
# $paused: the frame whose line is still to come, when the pause came after its start, or the
# one about to start.
paused=()
stands_still() {
    local before
    before=$(lines)
    sleep 0.5
    [ "$(lines)" -eq "$before" ] || fail "$step: the game played on while paused"
    paused+=("$before")
}
window_size() {
    xwininfo -id "$WID" | sed -n 's/^  Width: //p; s/^  Height: //p' | paste -sd' '
}
sized() {
    [ "$(window_size)" = "$1 $2" ]
}
some_alert() {
    [ "$(pixels 960x28+0+720 '#FF5555')" -gt 200 ]
}

# A session with every pause, under the window manager named ("none" or openbox).
play_session() {
    local manager=$1
    paused=()
    REC="$OUT/$manager.keys"
    LIVE="$OUT/$manager.jsonl"
    game_start --mute --record "$REC" --trace "$LIVE"
    step="$manager: title"
    wait_for test -s "$LIVE"
    wait_for title_line_shows
    step="$manager: help"
    x key F1
    wait_for panel_shows
    stands_still
    x key Escape
    wait_for panel_gone
    trace_grows
    step="$manager: start"
    x key Return
    wait_for on_title 0
    wait_for title_line_gone
    for key in p Pause; do
        step="$manager: pause with $key"
        x key "$key"
        wait_for panel_shows
        stands_still
        x key "$key"
        wait_for panel_gone
        trace_grows
    done
    step="$manager: focus lost"
    x windowfocus --sync "$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')"
    wait_for panel_shows
    stands_still
    x windowfocus --sync "$WID"
    x key p
    wait_for panel_gone
    trace_grows
    step="$manager: fullscreen"
    toggled_from=$(lines)
    x key F11
    wait_for sized 1280 1024
    x key F11
    wait_for sized 960 748
    trace_grows
    toggled_to=$(lines)
    step="$manager: end"
    x key Escape
    game_wait || fail "the game ended with status $?"

    step="$manager: recording"
    "$REPLAY" --trace "$OUT/replayed.jsonl" "$REC" 2>"$OUT/replay.log" ||
        fail "zemrak-replay failed on the recording: $(cat "$OUT/replay.log")"
    cmp -s "$LIVE" "$OUT/replayed.jsonl" || fail "the replay of the recording differs from the live trace"
    grep -v '^#' "$REC" | grep -q "'p'" && fail "P reached the recording"
    # The frame after each pause catches up: the first to start after it.
    for frame in "${paused[@]}"; do
        grep -v '^#' "$REC" | grep -Eq "^($frame|$(( frame + 1 ))) .*at:" ||
            fail "$step: no catch-up after the pause in frame $frame: $(grep ' at:' "$REC")"
    done
    while read -r frame _; do
        # Trace line N is frame N - 1.
        [ "$frame" -ge "$toggled_from" ] && [ "$frame" -lt "$toggled_to" ] &&
            fail "a fullscreen toggle made frame $frame late"
    done < <(grep -v '^#' "$REC" | grep ' at:')
    grep -v '^#' "$REC" | grep -qw esc || fail "the Esc that ended the game is not recorded"
    [ "$(grep -v '^#' "$REC" | grep -cw esc)" -eq 1 ] || fail "the Esc that closed the help reached the game"
}

xvfb_start
play_session none
wm_start
play_session openbox

step="playing on without the focus"
LIVE="$OUT/unpaused.jsonl"
game_start --mute --no-pause-on-focus-loss --trace "$LIVE"
wait_for test -s "$LIVE"
x windowfocus --sync "$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')"
unfocused=$(lines)
wait_for longer_than $(( unfocused + 10 ))
panel_gone || fail "$step: the pause notice shows"
kill -TERM "$GPID"
game_wait || fail "$step: the game ended with status $?"

step="a trace that cannot be written"
game_start --mute --trace /dev/full
wait_for some_alert
kill -TERM "$GPID"
game_wait
[ $? -eq 3 ] || fail "$step: the exit status is not 3"

step=watching
REC="$OUT/none.keys"
# Screenshots go to the current folder.
cd "$OUT" || fail "no scratch folder"
game_start --mute --watch "$REC"
x key space
# The progress line along the strip's top rows; a click on its last quarter seeks there.
played() {
    pixels 960x1+0+721 '#AAAAAA'
}
played_at_least() {
    [ "$(played)" -ge "$1" ]
}
x mousemove --window "$WID" 720 735 click 1
wait_for played_at_least 715
[ "$(played)" -le 725 ] || fail "$step: a click at three quarters played $(played) of 960 columns"
# Its dark grey rest, were it over the picture, would line the picture's bottom rows.
[ "$(pixels 960x40+0+680 '#555555')" -lt 240 ] || fail "$step: the progress line is over the picture"
step="a frame on"
# F12 saves the page shown, each page pixel 5 x 6 screenshot pixels. Home goes to the start,
# before the first frame has shown its page (its chime sounds first); each step shows the next
# frame's page, as zemrak-replay draws it.
"$REPLAY" --frames 3 --png "$OUT/pages" "$REC" || fail "$step: zemrak-replay cannot draw the pages"
screenshots() {
    ls "$OUT"/zemrak-*.png 2>/dev/null | wc -l
}
saved() {
    [ "$(screenshots)" -ge "$1" ]
}
x key Home
for frame in 1 2 3; do
    x key period
    x key F12
    wait_for saved "$frame"
    shot=$(ls -t "$OUT"/zemrak-*.png | head -1)
    convert "$OUT/pages/frame-00000$frame.png" -filter point -resize 1600x1200\! "$OUT/page.png"
    differ=$(compare -metric AE "$shot" "$OUT/page.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "$step: $shot shows not frame $frame ($differ pixels differ)"
done
x key Escape
game_wait || fail "the watch ended with status $?"
echo "PASS: title line, help, pauses by P, Pause and the focus, fullscreen without a window" \
    "manager, their recording replays; a failed file said on screen; the watch's strip seeks"
