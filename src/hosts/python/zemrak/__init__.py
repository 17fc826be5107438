"""ZEMRAK for programs that play.

The game runs here on the same machine as in the replay tool: its time moves only in the
game's own waits, so a run is a pure function of its start and its keystrokes, and every step
is exact and repeatable.

- ``Machine``: the game itself, a frame per ``step(keys)``, with the replay tool's trace line,
  the screen and save states.
- ``Env``: one flight as a Gymnasium environment, ``reset``/``step`` with five actions.
- ``VectorEnv``: many flights stepped at once on C++ threads.

Seeds: the seed of an episode picks the clock tick of the day the game starts at, tick
``seed mod 1,573,040`` after midnight (a tick is 65536/1193180 s, about 55 ms; the game starts at
``32 * tick`` units); ``seed_start(seed)`` writes that start as the replay tool's ``--start``
takes it. The episode's first frame reads Enter, which leaves the title, and every
step after it is one frame with the action's key. ``reset()`` without a seed plays the seed
``next_seed(previous)`` (SplitMix64), or one from the system's entropy source when no seed was
ever given.

Save states: ``Machine.save()`` and ``Env.clone_state()`` are the replay tool's save states byte
for byte: ``zemrak-replay --load-state`` continues them, and a state the replay tool saved
loads here.
"""

from __future__ import annotations

import operator

import numpy as np

from ._zemrak import (
    ACTIONS,
    PALETTE,
    SAVE_STATE_BYTES,
    SCREEN_HEIGHT,
    SCREEN_WIDTH,
    STATE_FIELDS,
    GameStopped,
    Machine,
    SaveStateError,
    next_seed,
    seed_start,
)
from ._zemrak import EnvCore as _EnvCore
from ._zemrak import VectorEnvCore as _VectorEnvCore

try:
    import gymnasium
    from gymnasium import spaces

    _env_bases = (gymnasium.Env,)
    _vector_env_bases = (gymnasium.vector.VectorEnv,)
    _next_step_autoreset = getattr(
        getattr(gymnasium.vector, "AutoresetMode", None), "NEXT_STEP", "next_step"
    )
except ImportError:
    gymnasium = None
    from . import _spaces as spaces

    _env_bases = ()
    _vector_env_bases = ()
    _next_step_autoreset = "next_step"

__all__ = [
    "ACTIONS",
    "PALETTE",
    "SAVE_STATE_BYTES",
    "STATE_FIELDS",
    "Env",
    "GameStopped",
    "Machine",
    "SaveStateError",
    "VectorEnv",
    "next_seed",
    "observation_space",
    "seed_start",
    "spaces",
]

_largest_seed = 2**64 - 1


def _checked_seed(seed):
    if seed is None:
        return None
    if isinstance(seed, bool) or not isinstance(seed, (int, np.integer)):
        raise TypeError(f"a seed is a whole number, not {type(seed).__name__}")
    seed = operator.index(seed)
    if not 0 <= seed <= _largest_seed:
        raise ValueError(f"a seed is a whole number from 0 to 2**64 - 1, not {seed}")
    return seed


def observation_space(obs_type: str = "screen", num_envs=None):
    """The space of one observation, "screen", "rgb" or "state", or of num_envs of them."""
    batch = () if num_envs is None else (num_envs,)
    if obs_type == "screen":
        return spaces.Box(0, 15, (*batch, SCREEN_HEIGHT, SCREEN_WIDTH), np.uint8)
    if obs_type == "rgb":
        return spaces.Box(0, 255, (*batch, SCREEN_HEIGHT, SCREEN_WIDTH, 3), np.uint8)
    if obs_type == "state":
        return spaces.Box(-np.inf, np.inf, (*batch, len(STATE_FIELDS)), np.float32)
    raise ValueError(
        f"unknown observation {obs_type!r}: the observations are 'screen', 'rgb' and 'state'"
    )


class Env(_EnvCore, *_env_bases):
    """One flight of ZEMRAK as a Gymnasium environment.

    ``reset(seed=None)`` starts the game at the seed's time of day and leaves the title with
    Enter, so that the first observation is the first frame of the flight. Each ``step(action)``
    is one frame of the game with the action's key typed before it.

    Actions, ``Discrete(5)``: 0 none, 1 up, 2 down, 3 left, 4 right (the arrow key).

    Observations, by ``obs_type``:
      - ``"screen"``: the shown page's colour numbers 0..15, uint8, 200 x 320;
      - ``"rgb"``: the same page in the game's 16 colours (``PALETTE``), uint8, 200 x 320 x 3;
      - ``"state"``: float32, the game state's fields as the trace names them, in the order of
        ``STATE_FIELDS``.

    Reward: the energy gained in the step (3 for each energy orb), and +100 when the step reaches
    the finish, -100 when it wrecks the ship. ``terminated`` on the finish or a wreck,
    ``truncated`` after ``max_episode_steps`` steps (None: never).

    ``info``: ``frame`` (the game's frame number), ``energy``, ``outcome`` ("flight", "finish"
    or "wreck") and ``rng`` (the generator's state, as in the trace).

    ``clone_state()`` and ``restore_state(state)`` are the machine's save states; a restored
    state in flight goes on with the steps its flight has taken (``flightTicks - 1``).
    """

    metadata = {"render_modes": ["rgb_array"], "render_fps": 9}

    def __init__(self, obs_type: str = "screen", max_episode_steps=3000, render_mode=None):
        if render_mode not in (None, "rgb_array"):
            raise ValueError(f"render_mode is None or 'rgb_array', not {render_mode!r}")
        _EnvCore.__init__(self, obs_type, max_episode_steps)
        self.render_mode = render_mode
        self.observation_space = observation_space(obs_type)
        self.action_space = spaces.Discrete(len(ACTIONS))
        self._np_random = None

    def reset(self, *, seed=None, options=None):
        """Starts a flight: from ``seed``'s time of day, or from the next seed when it is None.

        Returns ``(observation, info)``; the observation is the flight's first frame.
        ``options`` is accepted for Gymnasium's sake and not used.
        """
        seed = _checked_seed(seed)
        if gymnasium is not None:
            gymnasium.Env.reset(self, seed=seed)
        elif seed is not None:
            self._np_random = np.random.default_rng(seed)
        return self._reset(seed)

    if gymnasium is None:

        @property
        def np_random(self) -> np.random.Generator:
            """A generator for the program's own random choices, seeded by ``reset(seed)``."""
            if self._np_random is None:
                self._np_random = np.random.default_rng()
            return self._np_random

        @property
        def unwrapped(self):
            return self

        def close(self):
            """Nothing to release; for Gymnasium's sake."""

        def __enter__(self):
            return self

        def __exit__(self, *exception):
            self.close()
            return False

    def render(self):
        """The shown page as RGB, 200 x 320 x 3, when ``render_mode`` is "rgb_array"."""
        if self.render_mode == "rgb_array":
            return self._rgb()
        return None

    def __repr__(self) -> str:
        return f"zemrak.Env(obs_type={self.obs_type!r}, max_episode_steps={self.max_episode_steps})"


class VectorEnv(_VectorEnvCore, *_vector_env_bases):
    """``num_envs`` flights stepped at once on ``num_threads`` C++ threads (0: one per core).

    No more threads step than there are environments (``num_threads`` reads the threads used).
    Each thread steps the same environments from call to call, but for a few that move now and
    then from a thread that runs slower to one that runs faster. The GIL is released while the
    threads step. Actions, observations, rewards and the flags
    are NumPy arrays with one entry per environment; ``infos`` is a dict of such arrays with
    the keys of ``Env``'s ``info``. Environment ``i`` gives exactly what an ``Env`` would,
    given the same seeds and actions, whatever the number of threads.

    ``reset(seed=s)`` seeds environment ``i`` with ``s + i``; a list gives each its own seed
    (None: the next seed of that environment).

    Automatic reset, next step (Gymnasium's ``AutoresetMode.NEXT_STEP``): the step after the
    one that ended an environment's episode resets it with its next seed (``next_seed``) and
    ignores its action; that step returns the new flight's first observation, reward 0, and
    neither terminated nor truncated, as ``Env.reset()`` would.
    """

    metadata = {"autoreset_mode": _next_step_autoreset, "render_modes": []}

    def __init__(self, num_envs: int, num_threads: int = 0, obs_type: str = "screen",
                 max_episode_steps=3000):
        _VectorEnvCore.__init__(self, num_envs, num_threads, obs_type, max_episode_steps)
        self.single_observation_space = observation_space(obs_type)
        self.single_action_space = spaces.Discrete(len(ACTIONS))
        self.observation_space = observation_space(obs_type, num_envs)
        self.action_space = spaces.MultiDiscrete(np.full(num_envs, len(ACTIONS)))
        self.render_mode = None
        self.closed = False
        self._np_random = None

    def reset(self, *, seed=None, options=None):
        """Resets every environment; returns ``(observations, infos)``."""
        if seed is None:
            seeds = []
        elif isinstance(seed, (list, tuple)):
            seeds = [_checked_seed(s) for s in seed]
        else:
            first = _checked_seed(seed)
            seeds = [_checked_seed(first + i) for i in range(self.num_envs)]
        if seed is not None and not isinstance(seed, (list, tuple)):
            # As Gymnasium's own reset does; called itself, it would step through the
            # asynchronous calls of Gymnasium before 1.0.
            self._np_random = np.random.default_rng(seed)
        return self._reset(seeds)

    def close(self, **kwargs):
        """Nothing to release; the threads end with the object."""
        self.closed = True

    def __repr__(self) -> str:
        return (
            f"zemrak.VectorEnv({self.num_envs}, num_threads={self.num_threads}, "
            f"obs_type={self.obs_type!r}, max_episode_steps={self.max_episode_steps})"
        )
