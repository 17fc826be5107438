#pragma once

namespace zemrak {

struct Game;

// Every sound of the game is one of these short tone sequences.
enum class SoundCue {
    start,
    titleChime,
    exit,
    tick30,
    orb,
    tick80,
    hazard,
    shieldPickup,
    energyPickup,
    shieldHit,
    crash,
    shieldExpiry,
    ending,
};

// Hands the cue's tones to the speaker in order, drawing each random frequency just before
// its tone.
void playCue(Game& game, SoundCue cue);

}  // namespace zemrak
