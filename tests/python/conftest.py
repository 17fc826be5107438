"""What the Python tests share: the replay tool built beside the module, and its traces."""

import json
import os
import subprocess

import numpy as np

REPLAY = os.environ.get("ZEMRAK_REPLAY", "build/release/zemrak-replay")

ARROWS = {1: "up", 2: "down", 3: "left", 4: "right"}


def replay(script: str, *options: str) -> subprocess.CompletedProcess:
    """Runs the replay tool on a key script given as text."""
    return subprocess.run(
        [REPLAY, *options, "-"], input=script.encode(), capture_output=True, check=False
    )


def replay_trace(script: str, *options: str) -> list[str]:
    """The replay tool's trace lines of a key script."""
    run = replay(script, "--trace", "-", *options)
    assert run.returncode == 0, run.stderr.decode()
    return run.stdout.decode().splitlines()


def flight_script(actions) -> str:
    """The key script of an episode: Enter in frame 1, then one frame per action."""
    lines = ["1 enter"]
    for step, action in enumerate(actions):
        if action:
            lines.append(f"{step + 2} {ARROWS[int(action)]}")
    return "\n".join(lines) + "\n"


def trace_states(lines):
    return [json.loads(line) for line in lines]


def random_actions(count: int, seed: int) -> np.ndarray:
    """Random actions, the same from run to run."""
    return np.random.default_rng(seed).integers(0, 5, count)
