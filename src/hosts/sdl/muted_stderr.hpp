#pragma once

namespace zemrak {

// While it lives, what the process writes to standard error goes nowhere. The system libraries
// SDL starts (ALSA, Wayland, X) print their own diagnostics there in ordinary situations, such
// as a machine without a sound device; the game reports the outcome itself, in one line.
class MutedStandardError {
public:
    MutedStandardError();
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;
    ~MutedStandardError();

private:
    int saved_ = -1;  // standard error as it was, or -1 if it could not be muted
};

}  // namespace zemrak
