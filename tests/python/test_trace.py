"""The machine and the environment against the replay tool's trace of the same keys and start."""

import numpy as np
import pytest

import zemrak
from conftest import flight_script, random_actions, replay_trace, trace_states

KEY_WORDS = ["right", "left", "up", "down", "enter", "space", "'a'", "' '", "char:7", "ext:59"]


def random_script(frames: int, seed: int) -> dict[int, list[str]]:
    """Keys in about a third of the frames, sometimes several, ending with Esc."""
    rng = np.random.default_rng(seed)
    script = {}
    for frame in range(1, frames):
        if rng.random() < 0.35:
            script[frame] = list(rng.choice(KEY_WORDS, rng.integers(1, 4)))
    script[frames] = ["esc"]
    return script


def test_machine_trace_lines_are_the_replay_tools_over_a_long_random_run():
    # Ten seconds before midnight, so that the run passes it.
    start, frames = "23:59:50.00", 6000
    script = random_script(frames, seed=7)
    expected = replay_trace(
        "".join(f"{frame} {' '.join(words)}\n" for frame, words in script.items()),
        "--start",
        start,
    )
    machine = zemrak.Machine(start)
    lines = [machine.trace_line()]
    # Esc may wait in the keyboard buffer behind other keys for a few frames.
    while not machine.loop_ended:
        machine.step(script.get(machine.frame + 1, []))
        lines.append(machine.trace_line())
    machine.close()
    lines.append(machine.trace_line())
    assert len(lines) == len(expected) >= frames + 2
    for got, want in zip(lines, expected):
        assert got == want


def test_key_words_as_one_string_or_as_a_list_are_those_of_a_script_line():
    words = ["right", "'a'", "' '", "char:35", "ext:59", "enter"]
    line = " ".join(words)
    expected = replay_trace(f"1 {line}\n2 {line}\n", "--frames", "2")
    machine = zemrak.Machine()
    machine.step(line)
    assert machine.trace_line() == expected[1]
    machine.step(words)
    assert machine.trace_line() == expected[2]


def state_vector(traced: dict) -> np.ndarray:
    """The trace's state fields in the order zemrak.STATE_FIELDS names them."""
    values = []
    for name in zemrak.STATE_FIELDS:
        if "." not in name:
            values.append(traced["state"][name])
            continue
        group, field = name.split(".")
        if "[" in group:
            group, number = group.rstrip("]").split("[")
            values.append(traced[group][int(number)][field])
        else:
            values.append(traced[group][field])
    return np.array(values, dtype=np.float32)


def expected_step(before: dict, after: dict):
    """Reward and outcome of a step, from the rules: the energy gained (counted from 0 when the
    finish or the restart after a wreck emptied it), +100 for the finish, -100 for a wreck."""
    state = after["state"]
    if state["endingActive"] == 1:
        outcome, bonus = "finish", 100.0
    elif state["onTitle"] == 1 or state["crashed"] == 1:
        outcome, bonus = "wreck", -100.0
    else:
        outcome, bonus = "flight", 0.0
    energy_before = 0.0 if state["onTitle"] == 1 else before["state"]["energy"]
    return state["energy"] - energy_before + bonus, outcome


@pytest.mark.parametrize("seed", [0, 123, 1573039, 2**64 - 1])
def test_env_steps_follow_the_trace_of_enter_and_the_actions_from_the_seeds_start(seed):
    env = zemrak.Env(obs_type="state")
    obs, info = env.reset(seed=seed)
    actions, observations, infos, results = random_actions(3000, seed % 1000), [obs], [info], []
    for action in actions:
        obs, reward, terminated, truncated, info = env.step(action)
        observations.append(obs)
        infos.append(info)
        results.append((reward, info["outcome"], terminated))
        if terminated or truncated:
            break
    taken = actions[: len(results)]
    traced = trace_states(
        replay_trace(
            flight_script(taken), "--start", zemrak.seed_start(seed), "--frames", str(len(taken) + 1)
        )
    )
    # The seed's start is its clock tick of the day.
    assert traced[0]["time"] == 32 * (seed % 1573040)
    assert len(traced) == len(observations) + 1
    for obs, info, line in zip(observations, infos, traced[1:]):
        assert info["frame"] == line["frame"]
        assert info["rng"] == line["rng"]
        assert info["energy"] == line["state"]["energy"]
        np.testing.assert_array_equal(obs, state_vector(line))
    for step, (reward, outcome, terminated) in enumerate(results):
        assert (reward, outcome) == expected_step(traced[step + 1], traced[step + 2])
        assert terminated == (outcome != "flight")


def fnv1a64(data: bytes) -> str:
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


@pytest.mark.parametrize("obs_type", ["screen", "rgb"])
def test_pictures_are_the_shown_page_whose_hash_the_trace_gives(obs_type):
    env = zemrak.Env(obs_type=obs_type)
    obs, _ = env.reset(seed=42)
    actions = [4, 1, 0, 2, 3] * 12
    pictures = [obs] + [env.step(action)[0] for action in actions]
    traced = trace_states(replay_trace(flight_script(actions), "--start", zemrak.seed_start(42),
                                       "--frames", str(len(actions) + 1)))
    for picture, line in zip(pictures[::10], traced[1::10]):
        if obs_type == "rgb":
            # Back to colour numbers through the palette, which holds 16 different colours.
            matches = np.all(picture[:, :, None, :] == zemrak.PALETTE[None, None, :, :], axis=3)
            assert np.all(matches.sum(axis=2) == 1)
            picture = matches.argmax(axis=2).astype(np.uint8)
        assert fnv1a64(picture.tobytes()) == line["screen"]
