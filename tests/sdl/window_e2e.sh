#!/usr/bin/env bash
# The window's picture under a virtual X server, without a window manager and under openbox:
# at the start, in and out of fullscreen (F11, Alt+Enter, --fullscreen) and after a resize, the
# whole picture shows at its 4:3 shape, centred; a --scale too large for the screen opens the
# largest that fits, with a note. No library noise reaches standard error.
# Usage: window_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY. Exit 77 (skipped) when a needed tool
# is missing.
set -uo pipefail

ZEMRAK=${1:?usage: window_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}
REPLAY=${2:?usage: window_e2e.sh PATH_TO_ZEMRAK PATH_TO_ZEMRAK_REPLAY}
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool xwininfo import convert openbox timeout

# The banner's light grey, as a box WxH+X+Y: on the title page, and in a picture of the window.
grey_box() {
    convert "$1" -fill black +opaque '#AAAAAA' -trim -format '%w %h %X %Y' info: |
        sed 's/+//g'
}
: >"$OUT/title.keys"
"$REPLAY" --frames 1 --png "$OUT/page" "$OUT/title.keys" || fail "zemrak-replay cannot draw the title"
convert "$OUT/page/frame-000001.png" -fill black +opaque '#AAAAAA' -trim \
    -format '%w %h %X %Y' info: | sed 's/+//g' >"$OUT/page.box"
read -r pageW pageH pageX pageY <"$OUT/page.box"

window_size() {
    xwininfo -id "$WID" | sed -n 's/^  Width: //p; s/^  Height: //p' | paste -sd' '
}

# Waits up to 5 s for the window to have this size.
wait_for_size() {
    for _ in $(seq 50); do
        [ "$(window_size)" = "$1 $2" ] && return 0
        sleep 0.1
    done
    fail "$step: the window is $(window_size), not $1 $2"
}

# The banner in a picture of the window must be where the page's banner lands when the page is
# shown at 320 x 240 in the largest such rectangle that fits the window above the strip under
# it (14 rows for each 480 columns of the window's width, 14 at least), centred there: within
# two page pixels and a little, since the smooth reduction blends the banner's edges.
check_picture() {
    step=$1
    sleep 0.5
    import -window "$WID" "$OUT/$step.png" || fail "$step: cannot capture the window"
    read -r width height < <(window_size)
    strip=$(( 14 * (width >= 960 ? width / 480 : 1) ))
    height=$(( height - strip ))
    if [ $(( width * 240 )) -le $(( height * 320 )) ]; then
        fitW=$width fitH=$(( width * 240 / 320 ))
    else
        fitW=$(( height * 320 / 240 )) fitH=$height
    fi
    fitX=$(( (width - fitW) / 2 )) fitY=$(( (height - fitH) / 2 ))
    # Above the strip, whose lines are light grey too.
    convert "$OUT/$step.png" -crop "${width}x$(( fitY + fitH ))+0+0" +repage "$OUT/$step-above.png"
    read -r boxW boxH boxX boxY < <(grey_box "$OUT/$step-above.png")
    expected="$(( pageW * fitW / 320 )) $(( pageH * fitH / 200 )) $(( fitX + pageX * fitW / 320 )) $(( fitY + pageY * fitH / 200 ))"
    slack=$(( 2 * (fitH + 199) / 200 + 2 ))
    read -r eW eH eX eY <<<"$expected"
    for pair in "$boxW $eW" "$boxH $eH" "$boxX $eX" "$boxY $eY"; do
        read -r got want <<<"$pair"
        [ $(( got > want ? got - want : want - got )) -le "$slack" ] ||
            fail "$step: in a ${width}x${height} window the banner is at ${boxW}x${boxH}+${boxX}+${boxY}, not ${eW}x${eH}+${eX}+${eY}"
    done
}

game_end() {
    kill -TERM "$GPID"
    game_wait || fail "$step: the game ended with status $?"
    noise=$(grep -v '^zemrak: ' "$OUT/err.log")
    [ -z "$noise" ] || fail "$step: noise on standard error: $noise"
}

# The screen is 1280 x 1024: the default window is scale 3, 960 x 720 and a strip of 28 rows.
play_through() {
    local manager=$1
    game_start
    wait_for_size 960 748
    check_picture "$manager-start"
    xdotool key F11
    wait_for_size 1280 1024
    check_picture "$manager-fullscreen"
    xdotool key alt+Return
    wait_for_size 960 748
    check_picture "$manager-back"
    xdotool windowsize "$WID" 500 700
    wait_for_size 500 700
    check_picture "$manager-resized"
    game_end

    game_start --fullscreen
    wait_for_size 1280 1024
    check_picture "$manager-started-fullscreen"
    xdotool key F11
    wait_for_size 960 748
    check_picture "$manager-left-fullscreen"
    game_end
}

# Standard error holds the game's own line and nothing else.
only_line() {
    local lines
    lines=$(grep -c '' "$OUT/err.log")
    [ "$lines" -eq 1 ] && grep -q "$1" "$OUT/err.log" ||
        fail "$step: standard error is not just '$1'"
}
step=no-display
for environment in "-u XDG_RUNTIME_DIR" "XDG_RUNTIME_DIR=$OUT WAYLAND_DISPLAY=none"; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $environment timeout 10 "$ZEMRAK" \
        >/dev/null 2>"$OUT/err.log"
    rc=$?
    [ "$rc" -eq 1 ] || fail "$step: the exit status is $rc, not 1"
    only_line '^zemrak: cannot open a window: '
done

xvfb_start
step=no-sound-device
SDL_AUDIODRIVER=alsa AUDIODEV=zemrak-no-such-device timeout -k 5 60 "$ZEMRAK" \
    >"$OUT/out.log" 2>"$OUT/err.log" &
GPID=$!
WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^ZEMRAK$' | head -1)
[ -n "$WID" ] || fail "$step: no window"
kill -TERM "$GPID"
game_wait || fail "$step: the game ended with status $?"
only_line '^zemrak: no sound, the game plays silent: '

play_through none

step=scale-16
game_start --scale 16
wait_for_size 1280 988
check_picture "$step"
grep -q '^zemrak: a window of scale 16 (5120 x 3840) does not fit the desktop (1280 x 1024); it opens at scale 4$' \
    "$OUT/err.log" || fail "$step: no note on standard error"
game_end

wm_start
play_through openbox

echo "PASS: the whole picture at every size, fullscreen and back, with and without a window manager"
