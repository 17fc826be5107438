# What every window test of the game needs, sourced by its script: a virtual X server on a
# display of its own, optionally a window manager on it, the game started in it with SDL's disk
# audio, its window found, and everything ended and removed on exit.
#
# After `xvfb_start`: $OUT (a scratch folder), $DISPLAY. After `game_start ARGS...`: $GPID and
# $WID; the game's standard output and error go to $OUT/out.log and $OUT/err.log, its sound to
# $OUT/audio.raw (signed 16-bit samples at 48 kHz, written at about the pace they sound).

# Under the sanitizers, the display and sound libraries (D-Bus, Mesa) keep allocations to the
# end that the leak checker would blame on the game; the game's own code is leak-checked by the
# other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

OUT=$(mktemp -d)
# The game keeps its last session in the state folder: the test's own, not the user's.
export XDG_STATE_HOME="$OUT/state"
XPID=
WPID=
GPID=
WID=

xvfb_cleanup() {
    if [ -n "$GPID" ] && kill -0 "$GPID" 2>/dev/null; then
        kill -CONT "$GPID"
        kill -TERM "$GPID"
        timeout 5 tail --pid="$GPID" -f /dev/null || kill -KILL "$GPID"
    fi
    for pid in "$WPID" "$XPID"; do
        if [ -n "$pid" ]; then
            kill -TERM "$pid"
            wait "$pid"
        fi 2>/dev/null
    done
    rm -rf "$OUT"
}
trap xvfb_cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -s "$OUT/err.log" ] && sed 's/^/  stderr: /' "$OUT/err.log"
    exit 1
}

# Skips the test (exit 77) unless every named tool is installed.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
}

# Starts Xvfb; extra arguments go to it (such as -ardelay and -arinterval for its key repeat).
xvfb_start() {
    # Xvfb picks a free display itself and writes its number to the descriptor given.
    local displayfd
    exec {displayfd}>"$OUT/display"
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" \
        >"$OUT/xvfb.log" 2>&1 &
    XPID=$!
    exec {displayfd}>&-
    for _ in $(seq 100); do
        [ -s "$OUT/display" ] && break
        sleep 0.05
    done
    [ -s "$OUT/display" ] || fail "Xvfb did not start: $(cat "$OUT/xvfb.log")"
    export DISPLAY=":$(cat "$OUT/display")"
}

# Starts openbox on the display: under a window manager, fullscreen and resizing really
# change the window's size.
wm_start() {
    openbox >"$OUT/openbox.log" 2>&1 &
    WPID=$!
    sleep 1
}

# Starts the game ($ZEMRAK) with these arguments and waits for its window.
game_start() {
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/audio.raw" timeout -k 5 120 "$ZEMRAK" "$@" \
        >"$OUT/out.log" 2>"$OUT/err.log" &
    GPID=$!
    WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^ZEMRAK$' | head -1)
    [ -n "$WID" ] || fail "no window titled ZEMRAK"
    timeout 10 xdotool windowfocus --sync "$WID" || fail "the window $WID never took the focus"
}

# Waits for the game to end by itself and returns its exit status. Its window is gone by then
# too, so that the next game's window is not mistaken for it.
game_wait() {
    timeout 10 tail --pid="$GPID" -f /dev/null || fail "the game is still running after 10 s"
    wait "$GPID"
    local rc=$?
    GPID=
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^ZEMRAK$' >/dev/null || break
        sleep 0.05
    done
    return "$rc"
}
