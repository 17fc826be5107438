"""Stand-ins for Gymnasium's spaces: they note how they were made."""


class Space:
    def __init__(self, *args, **kwargs):
        self.made_with = (args, kwargs)
        self.shape = args[2] if len(args) > 2 else None
        self.n = args[0] if len(args) == 1 else None


class Discrete(Space):
    pass


class Box(Space):
    pass


class MultiDiscrete(Space):
    pass
