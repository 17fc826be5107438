"""VectorEnv against single environments given the same seeds and actions."""

import time

import numpy as np
import pytest

import zemrak


def single_runs(num_envs, seed, actions, obs_type, max_steps):
    """What num_envs Envs give, with VectorEnv's seeds and its next-step reset done by hand."""
    envs = [zemrak.Env(obs_type=obs_type, max_episode_steps=max_steps) for _ in range(num_envs)]
    first = [env.reset(seed=seed + i) for i, env in enumerate(envs)]
    ended = [False] * num_envs
    steps = []
    for row in actions:
        results = []
        for i, env in enumerate(envs):
            if ended[i]:
                obs, info = env.reset()
                results.append((obs, 0.0, False, False, info))
            else:
                results.append(env.step(int(row[i])))
            ended[i] = results[-1][2] or results[-1][3]
        steps.append(results)
    return first, steps


@pytest.mark.parametrize("threads", [1, 3])
@pytest.mark.parametrize("obs_type", ["state", "screen"])
def test_vector_env_equals_single_envs_autoreset_included(threads, obs_type):
    num_envs, seed, max_steps = 6, 1000, 100
    # Right presses bring wrecks at the edge in the first three, left presses keep the others
    # flying into the step limit: both reset.
    rng = np.random.default_rng(5)
    actions = np.concatenate(
        [rng.choice([0, 1, 2, 4, 4, 4], size=(400, 3)), rng.choice([0, 1, 2, 3, 3], size=(400, 3))],
        axis=1,
    )
    vector = zemrak.VectorEnv(num_envs, num_threads=threads, obs_type=obs_type,
                              max_episode_steps=max_steps)
    assert vector.num_threads == threads
    first, steps = single_runs(num_envs, seed, actions, obs_type, max_steps)

    obs, infos = vector.reset(seed=seed)
    for i, (single_obs, single_info) in enumerate(first):
        np.testing.assert_array_equal(obs[i], single_obs)
        assert {key: infos[key][i] for key in single_info} == single_info
    endings = {"terminated": 0, "truncated": 0}
    for row, results in zip(actions, steps):
        obs, rewards, terminated, truncated, infos = vector.step(row)
        assert obs.shape == (num_envs, *vector.single_observation_space.shape)
        for i, (single_obs, reward, term, trunc, info) in enumerate(results):
            np.testing.assert_array_equal(obs[i], single_obs)
            assert (rewards[i], terminated[i], truncated[i]) == (reward, term, trunc)
            assert {key: infos[key][i] for key in info} == info
            endings["terminated"] += term
            endings["truncated"] += trunc
    assert endings["terminated"] > 0 and endings["truncated"] > 0


def test_a_list_of_seeds_seeds_each_env():
    vector = zemrak.VectorEnv(3, obs_type="state")
    obs, _ = vector.reset(seed=[9, None, 2**64 - 1])
    np.testing.assert_array_equal(obs[0], zemrak.Env(obs_type="state").reset(seed=9)[0])
    np.testing.assert_array_equal(obs[2], zemrak.Env(obs_type="state").reset(seed=2**64 - 1)[0])


def test_spaces_are_batched():
    vector = zemrak.VectorEnv(5, obs_type="rgb")
    assert vector.observation_space.shape == (5, 200, 320, 3)
    assert vector.single_action_space.n == 5
    assert vector.action_space.sample().shape == (5,)
    vector.reset(seed=0)
    assert vector.step(vector.action_space.sample())[0] in vector.observation_space


def test_results_the_caller_keeps_are_never_written_again():
    vector = zemrak.VectorEnv(4, num_threads=2, obs_type="state")
    vector.reset(seed=3)
    rng = np.random.default_rng(3)
    kept = vector.step(rng.integers(0, 5, 4))
    kept_copy = [np.copy(a) for a in kept[:4]] + [{k: np.copy(v) for k, v in kept[4].items()}]
    obs_row = vector.step(rng.integers(0, 5, 4))[0][1]
    obs_row_copy = np.copy(obs_row)
    for _ in range(300):  # episodes end and restart meanwhile
        vector.step(rng.integers(0, 5, 4))
    for array, copy in zip(kept[:4], kept_copy[:4]):
        np.testing.assert_array_equal(array, copy)
    for key, copy in kept_copy[4].items():
        np.testing.assert_array_equal(kept[4][key], copy)
    np.testing.assert_array_equal(obs_row, obs_row_copy)


def test_an_observation_reshaped_in_place_is_not_handed_out_again():
    vector = zemrak.VectorEnv(4, num_threads=2, obs_type="state")
    vector.reset(seed=3)
    reshaped = vector.step(np.zeros(4, dtype=np.int64))[0]
    reshaped.shape = (-1,)
    del reshaped
    for _ in range(3):
        assert vector.step(np.zeros(4, dtype=np.int64))[0].shape == (4, len(zemrak.STATE_FIELDS))


@pytest.mark.parametrize(
    ("num_envs", "num_threads", "used"),
    [
        (64, 15, 15),
        (64, 8, 8),
        (2, 8, 2),  # no more threads than environments
        (1, 4, 1),
    ],
)
def test_a_batch_steps_on_the_threads_asked_for_but_no_more_than_environments(
        num_envs, num_threads, used):
    assert zemrak.VectorEnv(num_envs, num_threads=num_threads).num_threads == used


def other_threads_seconds():
    """Processor time of the threads of this process other than this one."""
    return time.process_time() - time.thread_time()


def test_idle_workers_sleep_and_wake_for_the_next_step():
    vector = zemrak.VectorEnv(8, num_threads=4, obs_type="state")
    alone = zemrak.VectorEnv(8, num_threads=1, obs_type="state")
    actions = np.random.default_rng(8).integers(0, 5, (3000, 8))
    vector.reset(seed=8)
    alone.reset(seed=8)
    for row in actions[:100]:
        vector.step(row)
        alone.step(row)
    time.sleep(0.05)  # past the while the workers watch for the next step
    before = other_threads_seconds()
    time.sleep(0.5)
    assert other_threads_seconds() - before < 0.05  # three workers spinning would take 1.5 s

    before, caller_before = other_threads_seconds(), time.thread_time()
    for row in actions[100:]:
        obs = vector.step(row)[0]
        np.testing.assert_array_equal(obs, alone.step(row)[0])
    # Workers asleep for good would leave every step to the caller.
    assert other_threads_seconds() - before > (time.thread_time() - caller_before) / 10
