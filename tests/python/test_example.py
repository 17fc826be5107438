"""The search example finds a flight to the finish, the replay tool plays its recording, and
the environment's rewards along it follow from the trace."""

import json
import os
import subprocess
import sys

import pytest

import zemrak
from conftest import REPLAY, flight_script, replay_trace, trace_states
from test_trace import expected_step

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXAMPLE = os.path.join(os.environ.get("ZEMRAK_SOURCE_DIR", SOURCE_DIR), "examples",
                       "search_to_the_finish.py")
SEED = 1
ACTION_OF = {"up": 1, "down": 2, "left": 3, "right": 4}


@pytest.fixture(scope="module")
def recording():
    found = subprocess.run([sys.executable, EXAMPLE, str(SEED)], capture_output=True, text=True,
                           check=False)
    assert found.returncode == 0, found.stderr
    return found.stdout


def actions_of(recording: str) -> list[int]:
    """The actions of the flight: the keys of frames 2 on, up to the one that finished."""
    keys = {}
    for line in recording.splitlines():
        if line and not line.startswith("#"):
            frame, *items = line.split()
            keys[int(frame)] = [ACTION_OF[item] for item in items if item in ACTION_OF]
    steps = int(recording.splitlines()[1].split()[1])
    return [(keys.get(frame) or [0])[0] for frame in range(2, steps + 2)]


def test_the_recording_replays_to_the_finish_and_its_ending(recording, tmp_path):
    path = tmp_path / "flight.keys"
    path.write_text(recording)
    last_frame = int(recording.splitlines()[-1].split()[0])
    trace = tmp_path / "trace"
    # The generator checks of the recording hold, or the replay stops with status 4.
    run = subprocess.run([REPLAY, "--frames", str(last_frame), "--trace", str(trace), str(path)],
                         capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    states = [json.loads(line)["state"] for line in trace.read_text().splitlines()]
    ending = [frame for frame, state in enumerate(states) if state["endingActive"] == 1]
    assert ending and not any(state["crashed"] == 1 for state in states[: ending[0]])
    # It shows the whole ending: the ending ends in its 82nd frame, and the title follows.
    assert ending == list(range(ending[0], ending[0] + 81))
    assert states[-1]["onTitle"] == 1 and states[-1]["endingActive"] == 0


def test_the_rewards_of_a_flight_to_the_finish(recording):
    actions = actions_of(recording)
    env = zemrak.Env(obs_type="state", max_episode_steps=None)
    env.reset(seed=SEED)
    steps = [env.step(action) for action in actions]
    assert [step[2] for step in steps] == [False] * (len(steps) - 1) + [True]
    assert steps[-1][4]["outcome"] == "finish"
    traced = trace_states(replay_trace(flight_script(actions), "--start", zemrak.seed_start(SEED),
                                       "--frames", str(len(actions) + 1)))
    for step, result in enumerate(steps):
        assert result[1] == expected_step(traced[step + 1], traced[step + 2])[0]
    # Every orb taken is 3, and the finish, which empties the energy, is 100.
    energy_at_the_finish = traced[-2]["state"]["energy"]
    assert energy_at_the_finish >= 30
    assert sum(step[1] for step in steps) == energy_at_the_finish + 100
    assert steps[-1][1] == 100
