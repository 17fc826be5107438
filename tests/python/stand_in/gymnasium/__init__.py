"""A stand-in for Gymnasium with the few names zemrak takes from it, for the test that zemrak
uses Gymnasium's classes when Gymnasium is there (this machine's Debian has no Gymnasium)."""

import numpy as np

from . import spaces, vector


class Env:
    metadata = {}
    render_mode = None
    _np_random = None

    def reset(self, *, seed=None, options=None):
        if seed is not None:
            self._np_random = np.random.default_rng(seed)

    @property
    def np_random(self):
        return self._np_random

    @property
    def unwrapped(self):
        return self

    def close(self):
        pass
