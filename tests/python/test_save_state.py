"""Save states: the same bytes as the replay tool's, and a restored run that repeats itself."""

import subprocess

import numpy as np
import pytest

import zemrak
from conftest import REPLAY, flight_script, random_actions, replay, replay_trace


def steps_from(env, actions):
    """The steps of the actions, up to the end of the episode."""
    steps = []
    for action in actions:
        steps.append(env.step(action))
        if steps[-1][2]:
            break
    return steps


@pytest.mark.parametrize("obs_type", ["screen", "state"])
def test_restore_then_the_same_actions_repeat_the_observations_and_rewards(obs_type):
    env = zemrak.Env(obs_type=obs_type, max_episode_steps=None)
    env.reset(seed=2024)
    # Left presses keep the ship in flight long enough for orbs and hazards to come and go.
    for action in [3, 0, 0, 0] * 30:
        env.step(action)
    saved = env.clone_state()
    assert len(saved) == zemrak.SAVE_STATE_BYTES
    actions = [a if a != 4 else 3 for a in random_actions(150, seed=4)]
    first = steps_from(env, actions)
    env.restore_state(saved)
    second = steps_from(env, actions)
    for a, b in zip(first, second):
        np.testing.assert_array_equal(a[0], b[0])
        assert a[1:] == b[1:]
    # And a restored state's bytes are those it was restored from.
    env.restore_state(saved)
    assert env.clone_state() == saved


def test_a_state_restored_in_a_new_env_counts_the_flights_steps():
    env = zemrak.Env(obs_type="state", max_episode_steps=50)
    env.reset(seed=3)
    for _ in range(40):
        env.step(3)
    other = zemrak.Env(obs_type="state", max_episode_steps=50)
    other.restore_state(env.clone_state())
    assert other.episode_steps == 40
    assert [other.step(3)[3] for _ in range(10)][-2:] == [False, True]


def test_a_state_after_the_episode_has_ended_needs_a_reset():
    env = zemrak.Env(obs_type="state")
    env.reset(seed=11)
    while not env.step(0)[2]:
        pass
    env.restore_state(env.clone_state())
    with pytest.raises(RuntimeError, match="reset"):
        env.step(0)


def load_state_supported() -> bool:
    return b"--load-state" in subprocess.run([REPLAY, "--help"], capture_output=True).stdout


needs_load_state = pytest.mark.skipif(
    not load_state_supported(), reason="this zemrak-replay has no --load-state yet"
)


@needs_load_state
def test_the_replay_tool_continues_a_python_run_from_its_save_state(tmp_path):
    seed, actions = 77, random_actions(600, seed=77)
    env = zemrak.Env(obs_type="state", max_episode_steps=None)
    env.reset(seed=seed)
    taken = []
    for action in actions:
        taken.append(action)
        if env.step(action)[2]:
            break
    cut = len(taken) // 2
    env.reset(seed=seed)
    for action in taken[:cut]:
        env.step(action)
    state = tmp_path / "python.state"
    state.write_bytes(env.clone_state())
    script = flight_script(taken)
    whole = replay_trace(script, "--start", zemrak.seed_start(seed), "--frames", str(len(taken) + 1))
    continued = replay_trace(script, "--load-state", str(state), "--frames", str(len(taken) + 1))
    assert continued == whole[cut + 2 :]


@needs_load_state
def test_a_state_saved_by_the_replay_tool_loads_in_python(tmp_path):
    state = tmp_path / "replay.state"
    script = "1 enter\n5 up up\n9 right\n"
    run = replay(script, "--frames", "12", "--save-state", str(state))
    assert run.returncode == 0, run.stderr.decode()
    expected = replay_trace(script + "13 down\n", "--frames", "14")
    machine = zemrak.Machine("01:02:03")
    machine.load(state.read_bytes())
    assert machine.frame == 12
    assert machine.save() == state.read_bytes()
    machine.step(["down"])
    assert machine.trace_line() == expected[13]
    machine.step([])
    assert machine.trace_line() == expected[14]
