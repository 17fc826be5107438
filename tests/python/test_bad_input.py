"""Hostile arguments raise clear Python exceptions; nothing crashes, nothing changes."""

import numpy as np
import pytest

import zemrak


def started_env():
    env = zemrak.Env(obs_type="state")
    env.reset(seed=1)
    return env


@pytest.mark.parametrize(
    "keys, error, message",
    [
        (["jump"], ValueError, "unknown key word 'jump'"),
        (["Right"], ValueError, "lower case"),
        (["char:0"], ValueError, "outside 1..255"),
        (["char:256"], ValueError, "outside 1..255"),
        (["at:5"], ValueError, "recording"),
        (["rng:5"], ValueError, "recording"),
        (["right left"], ValueError, "not one key word"),
        (["enter\n2 up"], ValueError, "line break"),
        ([""], ValueError, "empty"),
        ("up 'ab'", ValueError, "quote"),
        ([7], TypeError, "strings"),
        (5, TypeError, ""),
    ],
)
def test_a_bad_key_word_is_refused_and_no_frame_runs(keys, error, message):
    machine = zemrak.Machine()
    before = machine.trace_line()
    with pytest.raises(error, match=message):
        machine.step(keys)
    assert machine.frame == 0 and machine.trace_line() == before


@pytest.mark.parametrize(
    "action, error",
    [(5, ValueError), (-1, ValueError), (2**70, ValueError), (1.0, TypeError),
     ("up", TypeError), (None, TypeError), (np.array([1, 2]), TypeError)],
)
def test_an_action_outside_the_space_is_refused(action, error):
    env = started_env()
    with pytest.raises(error):
        env.step(action)
    assert env.episode_steps == 0
    env.step(np.int8(2))
    assert env.episode_steps == 1


@pytest.mark.parametrize(
    "actions, error",
    [
        (np.zeros(3, np.float32), TypeError),
        (np.zeros(5, np.int64), ValueError),
        (np.zeros((4, 1), np.int64), ValueError),
        (np.array([0, 1, 2, 5]), ValueError),
        (np.array([0, 1, -2, 4]), ValueError),
        ([0, "a", 1, 2], TypeError),
        (None, TypeError),
    ],
)
def test_a_wrong_array_of_actions_is_refused(actions, error):
    vector = zemrak.VectorEnv(4, obs_type="state")
    vector.reset(seed=0)
    with pytest.raises(error):
        vector.step(actions)
    assert list(vector.step(np.array([0, 1, 2, 3], np.uint8))[4]["frame"]) == [2] * 4


def corrupted(state: bytes, at: int) -> bytes:
    return state[:at] + bytes([state[at] ^ 1]) + state[at + 1 :]


@pytest.mark.parametrize(
    "make, error",
    [
        (lambda s: b"", zemrak.SaveStateError),
        (lambda s: s[:-1], zemrak.SaveStateError),
        (lambda s: s + b"\0", zemrak.SaveStateError),
        (lambda s: corrupted(s, 0), zemrak.SaveStateError),
        (lambda s: corrupted(s, len(s) // 2), zemrak.SaveStateError),
        (lambda s: corrupted(s, len(s) - 1), zemrak.SaveStateError),
        (lambda s: b"x" * len(s), zemrak.SaveStateError),
        (lambda s: "not bytes", TypeError),
        (lambda s: np.zeros(len(s) // 4, np.int32), TypeError),
    ],
)
def test_what_is_not_a_save_state_is_refused_and_nothing_changes(make, error):
    env = started_env()
    env.step(1)
    saved = env.clone_state()
    with pytest.raises(error):
        env.restore_state(make(saved))
    assert env.clone_state() == saved
    machine = zemrak.Machine()
    with pytest.raises(error):
        machine.load(make(saved))
    assert machine.frame == 0
    assert issubclass(zemrak.SaveStateError, ValueError)


def test_a_save_state_in_a_bytearray_or_memoryview_loads():
    env = started_env()
    saved = env.clone_state()
    machine = zemrak.Machine()
    machine.load(memoryview(bytearray(saved)))
    assert machine.save() == saved


def test_steps_outside_an_episode_are_refused():
    env = zemrak.Env(obs_type="state")
    with pytest.raises(RuntimeError, match="reset"):
        env.step(0)
    with pytest.raises(RuntimeError, match="reset"):
        env.clone_state()
    env.reset(seed=4)
    while not env.step(4)[2]:
        pass
    with pytest.raises(RuntimeError, match="reset"):
        env.step(0)
    with pytest.raises(RuntimeError, match="reset"):
        zemrak.VectorEnv(2).step(np.zeros(2, np.int64))


def test_the_machine_refuses_frames_after_esc_and_a_second_exit():
    machine = zemrak.Machine()
    with pytest.raises(RuntimeError):
        machine.close()
    machine.step(["esc"])
    with pytest.raises(RuntimeError):
        machine.step([])
    machine.close()
    with pytest.raises(RuntimeError):
        machine.close()
    assert machine.closed


@pytest.mark.parametrize(
    "make, error",
    [
        (lambda: zemrak.Machine("24:00:00"), ValueError),
        (lambda: zemrak.Machine("12:00"), ValueError),
        (lambda: zemrak.Machine("12:00:00.5"), ValueError),
        (lambda: zemrak.Env(obs_type="pixels"), ValueError),
        (lambda: zemrak.Env(max_episode_steps=0), ValueError),
        (lambda: zemrak.Env(render_mode="human"), ValueError),
        (lambda: zemrak.VectorEnv(0), ValueError),
        (lambda: zemrak.VectorEnv(2, num_threads=-1), ValueError),
        (lambda: zemrak.Env().reset(seed=-1), ValueError),
        (lambda: zemrak.Env().reset(seed=2**64), ValueError),
        (lambda: zemrak.Env().reset(seed=1.5), TypeError),
        (lambda: zemrak.VectorEnv(2).reset(seed=[1]), ValueError),
        (lambda: zemrak.VectorEnv(2).reset(seed=2**64 - 1), ValueError),
    ],
)
def test_bad_arguments_are_refused(make, error):
    with pytest.raises(error):
        make()
