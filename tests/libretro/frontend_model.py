"""What a frontend calling the core 60 times a second must show and type, worked out from the
rules of the game's time and the replay tool's trace, without the core.

    frontend_model.py shown TRACE CALLS START       the frame on the screen after CALLS calls
    frontend_model.py script MOVIE CALLS START REPLAY OUT
                                                    the key script a pad movie types

START is the session's start as HH:MM:SS. A movie is a text file of lines "CALL BUTTON..."
naming the buttons held from that call on (an empty list lets all go).
"""
import json
import subprocess
import sys
import tempfile

UNITS_PER_TICK = 32
TIMER_INPUT_HZ = 1193180
TIMER_DIVISOR = 65536
CALLS_PER_SECOND = 60
REPEAT_DELAY_US = 500_000
REPEATS_PER_SECOND = 30
# The pad's keys in the order the core types those pressed in the same call.
PAD_KEY_ORDER = ["up", "down", "left", "right", "enter", "esc"]
KEY_OF_BUTTON = {"start": "enter", "a": "enter", "select": "esc", "up": "up", "down": "down",
                 "left": "left", "right": "right"}


def start_units(text):
    hours, minutes, seconds = (int(part) for part in text.split(":"))
    hundredths = ((hours * 60 + minutes) * 60 + seconds) * 100
    return UNITS_PER_TICK * (hundredths * TIMER_INPUT_HZ // 6553600)


def clock(start, calls):
    """The game's time after this many calls."""
    return start + calls * UNITS_PER_TICK * TIMER_INPUT_HZ // (TIMER_DIVISOR * CALLS_PER_SECOND)


def key_time_us(calls):
    return calls * 1_000_000 // CALLS_PER_SECOND


def frames(trace_path):
    """Each frame's start and the moment its page is shown, by frame number from 1."""
    lines = [json.loads(line) for line in open(trace_path)]
    result = {}
    for before, line in zip(lines, lines[1:]):
        if "frame" not in line:
            break
        start = before["time"]
        # A tone call returns as soon as its tone starts, and nothing after the last tone of a
        # frame waits before its page is copied to the screen.
        shown = line["tones"][-1][2] if line["tones"] else start
        result[line["frame"]] = (start, shown)
    return result


def shown_frame(timing, start, calls):
    now = clock(start, calls)
    shown = [frame for frame, (_, at) in timing.items() if at <= now]
    return max(shown, default=0)


def first_frame_after(timing, moment):
    return min(frame for frame, (start, _) in timing.items() if start > moment)


def replay_timing(replay, script, frame_count):
    with tempfile.TemporaryDirectory() as folder:
        script_path = f"{folder}/script.keys"
        with open(script_path, "w") as out:
            out.write(format_script(script))
        subprocess.run([replay, "--frames", str(frame_count), "--trace", f"{folder}/trace",
                        script_path], check=True)
        return frames(f"{folder}/trace")


def format_script(script):
    return "".join(f"{frame} {' '.join(keys)}\n" for frame, keys in sorted(script.items()))


def typed_keys(movie_path, calls):
    """The keys the pad types, by call: presses, and the repeat of the key pressed last."""
    held_from = {}
    for line in open(movie_path):
        words = line.split()
        if words:
            held_from[int(words[0])] = set(words[1:])
    typed = {}
    held = set()
    repeating = None  # (key, press call)
    repeats = 0
    for call in range(1, calls + 1):
        now_held = held_from.get(call, held)
        keys_now = {KEY_OF_BUTTON[button] for button in now_held}
        keys_before = {KEY_OF_BUTTON[button] for button in held}
        keys = []
        # The repeats due by now come first: a key let go or followed by another now still
        # types the repeat that falls due at this very moment.
        if repeating:
            pressed_at = key_time_us(repeating[1])
            while (pressed_at + REPEAT_DELAY_US + repeats * 1_000_000 // REPEATS_PER_SECOND
                   <= key_time_us(call)):
                keys.append(repeating[0])
                repeats += 1
            if repeating[0] not in keys_now:
                repeating = None
        for key in sorted(keys_now - keys_before, key=PAD_KEY_ORDER.index):
            keys.append(key)
            repeating, repeats = (key, call), 0
        if keys:
            typed[call] = keys
        held = now_held
    return typed


def movie_script(movie_path, calls, start, replay):
    script = {}
    frame_count = 10 * calls // CALLS_PER_SECOND + 10
    for call, keys in sorted(typed_keys(movie_path, calls).items()):
        # Keys typed in a call go to the first frame that runs in it or later.
        timing = replay_timing(replay, script, frame_count)
        frame = first_frame_after(timing, clock(start, call - 1))
        script.setdefault(frame, []).extend(keys)
    return script


def main():
    if sys.argv[1] == "shown":
        _, _, trace, calls, start = sys.argv
        print(shown_frame(frames(trace), start_units(start), int(calls)))
    elif sys.argv[1] == "script":
        _, _, movie, calls, start, replay, out = sys.argv
        with open(out, "w") as file:
            file.write(format_script(movie_script(movie, int(calls), start_units(start), replay)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
