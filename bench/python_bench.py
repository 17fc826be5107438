#!/usr/bin/python3
"""Steps a second of the Python module, beside the replay tool's frames a second, in one sitting.

Usage: PYTHONPATH=build/release/python bench/python_bench.py [ZEMRAK_BENCH] [--repetitions N]

Each figure is the median of N runs of about a second, the runs of all figures interleaved so
that a change in the machine's load touches them alike. ZEMRAK_BENCH (default
build/release/zemrak-bench) measures replayFrames, the frames a second of the replay engine on
one core, that the goals are ratios of:
  - VectorEnv(64) on one thread, state observation: at least half the replayed frames a second;
  - Env.step with the screen observation: at least 100,000 steps a second;
  - VectorEnv(64) on all cores: at least 0.8 x min(cores, 8) x its one-thread figure.
"""

import argparse
import json
import os
import statistics
import subprocess
import time

import numpy as np

import zemrak

SECONDS = 1.0
ENVS = 64


def env_steps_per_second(obs_type: str) -> float:
    env = zemrak.Env(obs_type=obs_type)
    env.reset(seed=1)
    actions = [int(a) for a in np.random.default_rng(1).integers(0, 5, 100_000)]
    steps, start = 0, time.perf_counter()
    while time.perf_counter() - start < SECONDS:
        for action in actions[:5000]:
            _, _, terminated, truncated, _ = env.step(action)
            if terminated or truncated:
                env.reset()
        steps += 5000
    return steps / (time.perf_counter() - start)


def vector_steps_per_second(threads: int) -> float:
    vector = zemrak.VectorEnv(ENVS, num_threads=threads, obs_type="state")
    vector.reset(seed=1)
    actions = np.random.default_rng(1).integers(0, 5, (500, ENVS))
    calls, start = 0, time.perf_counter()
    while time.perf_counter() - start < SECONDS:
        for row in actions:
            vector.step(row)
        calls += len(actions)
    return calls * ENVS / (time.perf_counter() - start)


def replayed_frames_per_second(bench: str) -> float:
    run = subprocess.run(
        [bench, "--benchmark_filter=replayFrames$", "--benchmark_format=json",
         f"--benchmark_min_time={SECONDS}"],
        capture_output=True, check=True, text=True,
    )
    return json.loads(run.stdout)["benchmarks"][0]["frames/s"]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench", nargs="?", default="build/release/zemrak-bench")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()

    cores = os.cpu_count() or 1
    # One thread a core, but no more than there are environments.
    threads = zemrak.VectorEnv(ENVS, num_threads=0).num_threads
    measures = {
        "replayFrames (zemrak-bench)": lambda: replayed_frames_per_second(args.bench),
        "Env.step, state": lambda: env_steps_per_second("state"),
        "Env.step, screen": lambda: env_steps_per_second("screen"),
        f"VectorEnv({ENVS}), 1 thread": lambda: vector_steps_per_second(1),
        f"VectorEnv({ENVS}), {cores} cores ({threads} threads)": lambda: vector_steps_per_second(0),
    }
    runs = {name: [] for name in measures}
    for _ in range(args.repetitions):
        for name, measure in measures.items():
            runs[name].append(measure())
    median = {name: statistics.median(values) for name, values in runs.items()}
    for name, value in median.items():
        spread = f"{min(runs[name]):,.0f} to {max(runs[name]):,.0f}"
        print(f"{name:38} {value:>12,.0f} a second  (runs: {spread})")

    replayed, one, all_cores = (median[name] for name in list(measures)[:1] + list(measures)[3:])
    used = min(cores, 8)
    print()
    print(f"VectorEnv one thread / replayFrames:  {one / replayed:.2f}  (goal 0.5)")
    print(f"Env.step with the screen:            {median['Env.step, screen']:,.0f}  (goal 100,000)")
    print(f"VectorEnv all cores / one thread:     {all_cores / one:.2f}  "
          f"(goal 0.8 x {used} = {0.8 * used:.1f})")


if __name__ == "__main__":
    main()
