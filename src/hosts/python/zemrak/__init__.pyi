"""Type stubs of the zemrak module: the machine, the environment and the batched environment."""

from typing import Any, Sequence, SupportsIndex

import numpy as np
import numpy.typing as npt

ACTIONS: tuple[str, ...]
"""The actions by number: "none", "up", "down", "left", "right"."""
PALETTE: npt.NDArray[np.uint8]
"""The 16 colours, RGB, by colour number: shape (16, 3)."""
SAVE_STATE_BYTES: int
SCREEN_HEIGHT: int
SCREEN_WIDTH: int
STATE_FIELDS: tuple[str, ...]
"""The names of the "state" observation's fields, in order ("shipX", "hazards[6].grazed")."""

class SaveStateError(ValueError):
    """Bytes that are not a save state of this version."""

class GameStopped(RuntimeError):
    """The display refused a placement: the game has stopped."""

def seed_start(seed: int) -> str:
    """The --start (HH:MM:SS.hh) at which zemrak-replay plays an episode of this seed."""

def next_seed(seed: int) -> int:
    """The seed reset() plays after an episode of this seed, when it is given none."""

def observation_space(obs_type: str = "screen", num_envs: int | None = None) -> Any:
    """The space of one observation, "screen", "rgb" or "state", or of num_envs of them."""

spaces: Any
"""Gymnasium's spaces when Gymnasium is installed, else the module's own."""

class Machine:
    """The game, a frame at a time, on the replay tool's virtual time."""

    def __init__(self, start: str = "12:00:00") -> None: ...
    def step(self, keys: Sequence[str] | str = ()) -> None:
        """Runs the next frame with these key words typed before it."""
    def close(self) -> None:
        """Runs the exit sequence after the step that read Esc."""
    def trace_line(self) -> str:
        """The replay tool's trace line of the last step."""
    def state(self) -> dict[str, Any]:
        """The trace line's fields as a dict."""
    def screen(self) -> npt.NDArray[np.uint8]:
        """The shown page's colour numbers, 200 x 320."""
    def rgb(self) -> npt.NDArray[np.uint8]:
        """The shown page in colour, 200 x 320 x 3."""
    def save(self) -> bytes:
        """The save state, as zemrak-replay --save-state writes it."""
    def load(self, state: bytes | bytearray | memoryview) -> None:
        """Goes on from a save state; SaveStateError for bytes that are not one."""
    @property
    def frame(self) -> int: ...
    @property
    def time(self) -> int: ...
    @property
    def clock(self) -> float: ...
    @property
    def rng(self) -> int: ...
    @property
    def loop_ended(self) -> bool: ...
    @property
    def closed(self) -> bool: ...

class Env:
    """One flight as a Gymnasium environment: Discrete(5) actions, the reward in energy."""

    metadata: dict[str, Any]
    observation_space: Any
    action_space: Any
    render_mode: str | None
    def __init__(
        self,
        obs_type: str = "screen",
        max_episode_steps: int | None = 3000,
        render_mode: str | None = None,
    ) -> None: ...
    def reset(
        self, *, seed: int | None = None, options: dict[str, Any] | None = None
    ) -> tuple[np.ndarray, dict[str, Any]]:
        """Starts a flight at the seed's time of day; the first observation is its first frame."""
    def step(
        self, action: SupportsIndex
    ) -> tuple[np.ndarray, float, bool, bool, dict[str, Any]]:
        """One frame with the action's key: (obs, reward, terminated, truncated, info)."""
    def clone_state(self) -> bytes:
        """The machine's save state."""
    def restore_state(self, state: bytes | bytearray | memoryview) -> None:
        """Goes on from a save state."""
    def trace_line(self) -> str:
        """The replay tool's trace line of the last frame."""
    def render(self) -> npt.NDArray[np.uint8] | None: ...
    def close(self) -> None: ...
    @property
    def np_random(self) -> np.random.Generator: ...
    @property
    def unwrapped(self) -> Env: ...
    @property
    def obs_type(self) -> str: ...
    @property
    def max_episode_steps(self) -> int | None: ...
    @property
    def episode_seed(self) -> int | None: ...
    @property
    def episode_steps(self) -> int: ...

class VectorEnv:
    """num_envs flights stepped at once on C++ threads, with next-step automatic reset."""

    metadata: dict[str, Any]
    observation_space: Any
    action_space: Any
    single_observation_space: Any
    single_action_space: Any
    closed: bool
    def __init__(
        self,
        num_envs: int,
        num_threads: int = 0,
        obs_type: str = "screen",
        max_episode_steps: int | None = 3000,
    ) -> None: ...
    def reset(
        self,
        *,
        seed: int | Sequence[int | None] | None = None,
        options: dict[str, Any] | None = None,
    ) -> tuple[np.ndarray, dict[str, np.ndarray]]:
        """Resets every environment: seed s gives environment i the seed s + i."""
    def step(
        self, actions: npt.ArrayLike
    ) -> tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray, dict[str, np.ndarray]]:
        """One frame in every environment: (obs, rewards, terminations, truncations, infos)."""
    def close(self, **kwargs: Any) -> None: ...
    @property
    def num_envs(self) -> int: ...
    @property
    def num_threads(self) -> int: ...
    @property
    def obs_type(self) -> str: ...
    @property
    def max_episode_steps(self) -> int | None: ...
