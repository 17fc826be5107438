"""With Gymnasium importable, Env and VectorEnv are Gymnasium's and use its spaces."""

import os
import subprocess
import sys

STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand_in")

CHECKS = """
import gymnasium, numpy as np, zemrak
env = zemrak.Env(obs_type="state")
assert isinstance(env, gymnasium.Env)
assert type(env.action_space) is gymnasium.spaces.Discrete and env.action_space.n == 5
assert type(env.observation_space) is gymnasium.spaces.Box
obs, info = env.reset(seed=7)
assert env.np_random.integers(1000) == np.random.default_rng(7).integers(1000)
assert env.step(1)[4]["frame"] == 2
vector = zemrak.VectorEnv(3, obs_type="screen")
assert isinstance(vector, gymnasium.vector.VectorEnv)
assert vector.metadata["autoreset_mode"] is gymnasium.vector.AutoresetMode.NEXT_STEP
assert type(vector.action_space) is gymnasium.spaces.MultiDiscrete
assert vector.observation_space.shape == (3, 200, 320)
vector.reset(seed=4)
assert vector._np_random is not None
print("gymnasium's")
"""


def test_env_and_vector_env_are_gymnasiums_when_it_is_there():
    environment = dict(os.environ)
    environment["PYTHONPATH"] = os.pathsep.join([STAND_IN, environment.get("PYTHONPATH", "")])
    run = subprocess.run([sys.executable, "-c", CHECKS], capture_output=True, text=True,
                         env=environment, check=False)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "gymnasium's"


def test_without_gymnasium_the_spaces_are_the_modules_own():
    import zemrak

    assert zemrak.gymnasium is None
    assert zemrak.spaces.__name__ == "zemrak._spaces"
