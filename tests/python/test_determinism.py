"""The determinism checks of Gymnasium's environment checker, and the spaces they rely on."""

import numpy as np
import pytest

import zemrak
from conftest import random_actions

OBS_TYPES = ["screen", "rgb", "state"]


def run(env, seed, actions):
    obs, info = env.reset(seed=seed)
    steps = [(obs, info)]
    for action in actions:
        step = env.step(action)
        steps.append(step)
        if step[2] or step[3]:
            break
    return steps


def assert_same_steps(first, second):
    assert len(first) == len(second)
    for a, b in zip(first, second):
        assert len(a) == len(b)
        for x, y in zip(a, b):
            if isinstance(x, np.ndarray):
                assert x.dtype == y.dtype
                np.testing.assert_array_equal(x, y)
            else:
                assert x == y


@pytest.mark.parametrize("obs_type", OBS_TYPES)
def test_reset_with_a_seed_twice_gives_the_same_observation_and_info(obs_type):
    env = zemrak.Env(obs_type=obs_type)
    obs_1, info_1 = env.reset(seed=123)
    env.step(4)
    obs_2, info_2 = env.reset(seed=123)
    np.testing.assert_array_equal(obs_1, obs_2)
    assert info_1 == info_2
    obs_3, _ = env.reset(seed=124)
    assert not np.array_equal(obs_1, obs_3) or obs_type != "state"


@pytest.mark.parametrize("obs_type", OBS_TYPES)
def test_the_same_seeded_actions_give_the_same_steps_in_the_observation_space(obs_type):
    actions = random_actions(400, seed=1)
    first = run(zemrak.Env(obs_type=obs_type), 99, actions)
    second = run(zemrak.Env(obs_type=obs_type), 99, actions)
    assert_same_steps(first, second)
    space = zemrak.Env(obs_type=obs_type).observation_space
    for step in first:
        assert step[0] in space


def test_reset_without_a_seed_plays_the_next_seed():
    env = zemrak.Env(obs_type="state")
    env.reset(seed=5)
    after_five, _ = env.reset()
    assert env.episode_seed == zemrak.next_seed(5)
    again, _ = zemrak.Env(obs_type="state").reset(seed=zemrak.next_seed(5))
    np.testing.assert_array_equal(after_five, again)


def test_neighbouring_seeds_start_apart():
    starts = {zemrak.Env(obs_type="state").reset(seed=seed)[1]["rng"] for seed in range(20)}
    assert len(starts) == 20


def test_the_next_seed_is_splitmix64():
    # SplitMix64 from the state 0: its first output, as published with the algorithm.
    assert zemrak.next_seed(0) == 0xE220A8397B1DCDAF


def test_truncation_after_max_episode_steps():
    env = zemrak.Env(obs_type="state", max_episode_steps=3)
    env.reset(seed=8)
    flags = [env.step(3)[2:4] for _ in range(3)]
    assert flags == [(False, False), (False, False), (False, True)]
    with pytest.raises(RuntimeError, match="reset"):
        env.step(0)


@pytest.mark.parametrize(
    "space, inside, outside",
    [
        (zemrak.Env().action_space, [0, 4, np.int64(2)], [5, -1, 1.5, "1"]),
        (
            zemrak.Env(obs_type="state").observation_space,
            [np.zeros(len(zemrak.STATE_FIELDS), np.float32)],
            [np.zeros(3, np.float32), np.zeros(len(zemrak.STATE_FIELDS), np.float64)],
        ),
        (
            zemrak.Env().observation_space,
            [np.full((200, 320), 15, np.uint8)],
            [np.full((200, 320), 16, np.uint8), np.zeros((320, 200), np.uint8)],
        ),
    ],
)
def test_spaces_sample_inside_themselves_and_refuse_what_is_outside(space, inside, outside):
    space.seed(3)
    samples = [space.sample() for _ in range(20)]
    space.seed(3)
    assert_same_steps([samples], [[space.sample() for _ in range(20)]])
    for value in samples + inside:
        assert space.contains(value) and value in space
    for value in outside:
        assert not space.contains(value)
