"""The search example finds a flight to the finish, and the replay tool plays its recording."""

import json
import os
import subprocess
import sys

from conftest import REPLAY

EXAMPLE = os.path.join(os.environ.get("ZEMRAK_SOURCE_DIR", "../.."), "examples",
                       "search_to_the_finish.py")


def test_the_recording_found_replays_to_the_finish_and_its_ending(tmp_path):
    found = subprocess.run([sys.executable, EXAMPLE, "1"], capture_output=True, text=True,
                           check=False)
    assert found.returncode == 0, found.stderr
    recording = tmp_path / "flight.keys"
    recording.write_text(found.stdout)
    last_frame = int(found.stdout.splitlines()[-1].split()[0])
    trace = tmp_path / "trace"
    # The generator checks of the recording hold, or the replay stops with status 4.
    run = subprocess.run([REPLAY, "--frames", str(last_frame), "--trace", str(trace),
                          str(recording)], capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    states = [json.loads(line)["state"] for line in trace.read_text().splitlines()]
    ending = [frame for frame, state in enumerate(states) if state["endingActive"] == 1]
    assert ending and not any(state["crashed"] == 1 for state in states[: ending[0]])
    # It shows the whole ending: the ending ends in its 82nd frame, and the title follows.
    assert ending == list(range(ending[0], ending[0] + 81))
    assert states[-1]["onTitle"] == 1 and states[-1]["endingActive"] == 0
