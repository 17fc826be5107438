/*
 * Turns a sound cue into a run of speaker tones. A cue selects a constant table, and playCue walks
 * it in order, passing each tone to the platform's speaker along with the platform's time. Fixed
 * pitches come straight from the table, while drawn ones take a random number from the shared
 * generator, so playing such a cue also moves the generator's state on.
 */
#include "effects/sound_cues.hpp"

#include <array>
#include <span>

#include "world/game.hpp"
#include "world/random_between.hpp"

namespace zemrak {

namespace {

// A tone at a fixed frequency, or (fixedHz = 0) at one drawn from loHz..hiHz.
struct CueTone {
    int fixedHz;
    float loHz;
    float hiHz;
    double durationTicks;
};

constexpr CueTone fixed(int hz) {
    return {hz, 0, 0, 0.5};
}
constexpr CueTone drawn(float loHz, float hiHz) {
    return {0, loHz, hiHz, 0.5};
}

constexpr std::array sixFrom50To500{drawn(50, 500), drawn(50, 500), drawn(50, 500),
                                    drawn(50, 500), drawn(50, 500), drawn(50, 500)};
constexpr std::array tick30Tones{fixed(500)};
constexpr std::array orbTones{fixed(450), fixed(350)};
constexpr std::array tick80Tones{drawn(50, 100), drawn(50, 100), drawn(50, 100),
                                 drawn(50, 100), drawn(50, 100), drawn(50, 100)};
// Spelled out in full because fixed() gives 0.5 ticks and this tone lasts 1.0.
constexpr std::array hazardTones{CueTone{50, 0, 0, 1.0}};
constexpr std::array shieldPickupTones{fixed(300), fixed(100), fixed(200)};
constexpr std::array energyPickupTones{fixed(200), fixed(300), fixed(100)};
constexpr std::array shieldHitTones{fixed(200), fixed(100), fixed(300)};
constexpr std::array crashTones{fixed(100)};
constexpr std::array shieldExpiryTones{fixed(50)};
constexpr std::array endingTones{drawn(350, 500), drawn(400, 500), drawn(350, 500)};

// The span refers to tables with static storage, so it stays valid after the return.
std::span<const CueTone> tonesOf(SoundCue cue) {
    switch (cue) {
        case SoundCue::start:
        case SoundCue::titleChime:
        case SoundCue::exit:
            return sixFrom50To500;
        case SoundCue::tick30:
            return tick30Tones;
        case SoundCue::orb:
            return orbTones;
        case SoundCue::tick80:
            return tick80Tones;
        case SoundCue::hazard:
            return hazardTones;
        case SoundCue::shieldPickup:
            return shieldPickupTones;
        case SoundCue::energyPickup:
            return energyPickupTones;
        case SoundCue::shieldHit:
            return shieldHitTones;
        case SoundCue::crash:
            return crashTones;
        case SoundCue::shieldExpiry:
            return shieldExpiryTones;
        case SoundCue::ending:
            return endingTones;
    }
    // A value matching no case gets an empty span, so playCue sounds nothing and draws nothing.
    return {};
}

}  // namespace

void playCue(Game& game, SoundCue cue) {
    Platform& platform = game.platform;
    for (const CueTone& tone : tonesOf(cue)) {
        // The tone is const, so the overload that copies its bounds is chosen and the table is
        // never changed. Both bounds can come up: for 50 to 100, a draw of 0.5 gives floor(51 x
        // 0.5 + 50) = 75.
        const int hz = tone.fixedHz != 0
                           ? tone.fixedHz
                           : static_cast<int>(RandomBetween(platform, tone.loHz, tone.hiHz));
        platform.speaker.tone(platform.time, hz, tone.durationTicks);
    }
}

}  // namespace zemrak
