#include "core/frame_loop.hpp"

#include "effects/sound_cues.hpp"
#include "rules/cue_triggers.hpp"
#include "rules/hazards.hpp"
#include "rules/orbs.hpp"
#include "rules/phases.hpp"
#include "rules/ship_control.hpp"
#include "rules/start_values.hpp"
#include "scenes/ending.hpp"
#include "scenes/flight_scene.hpp"
#include "scenes/title_screen.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {
constexpr float framePauseSeconds = 0.1f;
}  // namespace

void startUp(Game& game) {
    Display& display = game.platform.display;
    // A freshly constructed display is the selected mode: both pages blank, drawing on page 1.
    display.setTextColour(15);
    // Capturing draws on the drawing page, which the clear then wipes: the images a capture on
    // this display would give are those captured once for every game.
    game.sprites = capturedSprites();
    display.clear();
    setStartValues(game);
}

bool runFrame(Game& game) {
    GameState& s = game.state;
    Platform& platform = game.platform;

    platform.time.collectKeys(platform.keyboard);
    s.key = platform.keyboard.read();

    steerShip(game);
    handleStartKey(game);
    updateFinishZone(game);
    testEdgeCrash(game);
    testFinish(game);
    driftShip(game);

    stepShieldOrb(game);
    for (int orb = 1; orb <= energyOrbCount; ++orb) {
        stepEnergyOrb(game, orb);
    }
    for (int hazard = 1; hazard <= hazardCount; ++hazard) {
        stepHazard(game, hazard);
    }
    updateHazardSpeedBonus(game);
    checkMilestones(game);

    collideOrbs(game);
    collideHazards(game);
    separateEnergyOrbs(game);

    // The drawing branch, with the rules that run within it at their places in the picture.
    if (s.onTitle == 0) {
        steadyShip(game);
        resetShieldTimer(game);
        drawShieldedShip(game);
        tickShield(game);
        drawFlightScene(game);
    } else if (s.endingActive == 1) {
        glideShip(game);
        drawEnding(game);
        playEndingCue(game);
    } else {
        drawTitleBanner(game);
        shakeTitleShip(game);
        drawTitleShip(game);
        playTitleChime(game);
    }

    endFrame(game);
    return s.key.is(keys::escape);
}

void endFrame(Game& game) {
    GameState& s = game.state;
    Platform& platform = game.platform;
    platform.display.show();
    platform.host.showPage(platform.display.shownPage());
    // The pause counts from the moment the frame became visible, so a slow frame is not made
    // up for later.
    waitForClock(platform.time, platform.clock(), framePauseSeconds);
    if (s.onTitle == 0) {
        s.flightTicks = s.flightTicks + 1;
    }
    // Counted after drawing, so the ending's first frame is drawn before its first tick is added.
    if (s.endingActive == 1) {
        s.endingTicks = s.endingTicks + 1;
    }
    platform.display.clear();
}

void closeGame(Game& game) {
    Platform& platform = game.platform;
    platform.display.clear();
    playCue(game, SoundCue::exit);
    platform.keyboard.discardAll();
}

}  // namespace zemrak
