#!/usr/bin/python3
"""Finds keys that fly a ship from a seed to the finish, by search over save states, and prints
them as a recording: save it to a file and `zemrak --watch FILE` plays the flight.

Usage: PYTHONPATH=build/release/python examples/search_to_the_finish.py [SEED] > flight.keys

The search goes forward a few frames at a time. From the last state it keeps it tries a
handful of random key sequences, each from the same save state, and keeps the best that does
not wreck the ship: more energy first, then, once the ship has the 30 it needs, nearer the
right edge. When every sequence wrecks the ship it steps back to an earlier state. Every try
is an exact replay of the game, so the keys found are a flight that really reaches the finish.
"""

import argparse
import sys
import time

import numpy as np

import zemrak

FRAMES_PER_LEG = 6
TRIES_PER_LEG = 12
ENERGY_TO_FINISH = 30
FIELD = {name: index for index, name in enumerate(zemrak.STATE_FIELDS)}
# After the finish the ending plays for 82 frames; the recording shows it to its end.
ENDING_FRAMES = 90


def score(obs) -> float:
    energy = obs[FIELD["energy"]]
    x = obs[FIELD["shipX"]]
    if energy < ENERGY_TO_FINISH:
        # Collect first, staying clear of the finish zone, which wrecks a ship short of energy.
        return 1000 * energy - max(0.0, x - 200)
    return 1000 * energy + x


def random_leg(rng, obs) -> list[int]:
    """Keys for one leg: mostly up and down after the orbs, left to hold back while energy is
    short, right to go for the finish once it is not."""
    if obs[FIELD["energy"]] < ENERGY_TO_FINISH:
        weights = [0.25, 0.25, 0.25, 0.2, 0.05]
    else:
        weights = [0.2, 0.15, 0.15, 0.0, 0.5]
    return list(rng.choice(5, FRAMES_PER_LEG, p=weights))


def search(seed: int, seconds: float):
    """The actions of a flight from `seed` to the finish, or None when the time is up."""
    rng = np.random.default_rng(seed)
    env = zemrak.Env(obs_type="state", max_episode_steps=None)
    obs, _ = env.reset(seed=seed)
    # The states kept so far, each with the actions that led to it and its observation.
    path = [(env.clone_state(), [], obs)]
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        state, actions, obs = path[-1]
        best = None
        for _ in range(TRIES_PER_LEG):
            env.restore_state(state)
            leg, leg_obs = [], obs
            for action in random_leg(rng, obs):
                leg_obs, _, terminated, _, info = env.step(action)
                leg.append(action)
                if terminated:
                    break
            if terminated and info["outcome"] == "finish":
                return actions + leg
            if terminated:
                continue
            if best is None or score(leg_obs) > score(best[2]):
                best = (env.clone_state(), actions + leg, leg_obs)
        if best is not None:
            path.append(best)
        elif len(path) > 1:
            # A dead end: go back two legs and try again from there.
            del path[max(1, len(path) - 2) :]
    return None


def recording(seed: int, actions) -> str:
    """The flight as a recording: its start, Enter, the arrow keys, and generator checks."""
    words = {1: "up", 2: "down", 3: "left", 4: "right"}
    machine = zemrak.Machine()
    env = zemrak.Env(obs_type="state", max_episode_steps=None)
    env.reset(seed=seed)
    machine.load(env.clone_state())
    start = 32 * (seed % 1573040)
    lines = [
        f"# ZEMRAK recording made by examples/search_to_the_finish.py, seed {seed}",
        f"# {len(actions)} steps to the finish; zemrak-replay --start {zemrak.seed_start(seed)}",
        f"0 at:{start}",
        f"1 enter rng:{machine.rng}",
    ]
    frames = len(actions) + 1 + ENDING_FRAMES
    for frame in range(2, frames + 1):
        step = frame - 2
        key = words.get(int(actions[step])) if step < len(actions) else None
        machine.step([key] if key else [])
        items = [key] if key else []
        if frame % 100 == 0 or frame == frames:
            items.append(f"rng:{machine.rng}")
        if items:
            lines.append(f"{frame} {' '.join(items)}")
    return "\n".join(lines) + "\n"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("seed", nargs="?", type=int, default=2027)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    began = time.monotonic()
    actions = search(args.seed, args.seconds)
    if actions is None:
        print(f"no flight to the finish found in {args.seconds:g} s", file=sys.stderr)
        return 1
    print(f"found a flight of {len(actions)} steps in {time.monotonic() - began:.1f} s",
          file=sys.stderr)
    sys.stdout.write(recording(args.seed, actions))
    return 0


if __name__ == "__main__":
    sys.exit(main())
