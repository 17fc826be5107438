#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/display.hpp"
#include "platform/host.hpp"
#include "platform/keyboard_buffer.hpp"
#include "world/game_state.hpp"

namespace zemrak::testing {

// The game worked out a second time, in plain steps and apart from the game's own code, so that
// a test can check a frame of the game field by field, pixel by pixel and tone by tone against
// what its rules make of the same state. Its machine is the virtual host's: time in units of
// 1/32 tick that moves only when the game waits.

// Pictures 1 to 4 row by row: '.' for colour 0, 1-9 and A-F for colours 1 to 15.
inline constexpr std::array<std::string_view, 7> shipArt{
    "..........666..", "........6666666", "..........77F..", "....11111.777..",
    "6999111117.....", "6999111111.....", "6...C1111......"};
inline constexpr std::array<std::string_view, 7> shieldedShipArt{
    "..78888..8.....", "......8..8888..", "8.88888...8F48.", ".88888888888888",
    "8888888888.....", ".88....888.....", "8...78888......"};
inline constexpr std::array<std::string_view, 7> wreckArt{
    "...E......666..", "EE..EE..6666666", ".EE.EFEE..77F..", "EEFEFFFFEEEEE..",
    ".EFFFFFFFFE....", "EEFFFFFFFEE....", ".EEEEEEEE......"};
inline constexpr std::array<std::string_view, 5> orbArt{".EEE.", "EFFFE", "EFFFE", "EFFFE",
                                                        ".EEE."};

int colourOfArt(char pixel);
Image imageOf(std::span<const std::string_view> art);

// The clock reading at a time: whole ticks since midnight, turned into hundredths, then into
// seconds as a 32-bit float.
float clockAt(TimeUnits time);

// The generator, the clock, the speaker, the keyboard buffer and the two display pages.
class ReferenceMachine {
public:
    ReferenceMachine(std::uint32_t generatorState, TimeUnits time)
        : generator_(generatorState), time_(time) {}

    // The range draw: reseeds from the clock, draws, reseeds from ten times that draw,
    // exchanges bounds in the wrong order (in the caller's variables), draws again and floors.
    float randomBetween(float& lo, float& hi);
    // The same for bounds the caller does not keep.
    float draw(float lo, float hi) { return randomBetween(lo, hi); }

    void tone(int frequencyHz, double durationTicks);
    // The pause at a frame's end: until the clock reads a tenth more than at its start.
    void pause();

    void type(Keystroke keystroke);
    KeyText readKey();
    void discardKeys() { keys_.clear(); }

    void setPixel(float x, float y, int colour);
    // Exclusive-or placement; a placement not wholly on the screen is noted and draws nothing.
    void place(const Image& image, float x, float y);
    void setTextColour(int colour) { textColour_ = colour; }
    void setCursor(int row, int column);
    void print(std::string_view text);
    void clear();
    void show() { shown_ = drawing_; }

    std::uint32_t generatorState() const { return generator_; }
    TimeUnits time() const { return time_; }
    const Page& shownPage() const { return shown_; }
    // The tones started since the last call.
    std::vector<ToneStart> takeTones();
    int refusedPlacements() const { return refused_; }

private:
    double nextRandom();
    void reseed(double value);
    void glyph(int row, int column, unsigned char code);

    std::uint32_t generator_;
    TimeUnits time_;
    TimeUnits toneEnd_ = 0;
    std::vector<ToneStart> tones_;
    std::vector<Keystroke> keys_;
    Page drawing_{};
    Page shown_{};
    int textColour_ = 15;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int refused_ = 0;
};

// The images the game places: pictures 1 to 4 from the art above, the hazards' own pictures as
// given.
struct ReferencePictures {
    explicit ReferencePictures(std::span<const Image, hazardCount> hazardPictures);

    Image ship;
    Image shieldedShip;
    Image wreck;
    Image orb;
    std::array<Image, hazardCount> hazards;
};

class ReferenceGame {
public:
    ReferenceGame(ReferenceMachine machine, const ReferencePictures& pictures)
        : machine_(std::move(machine)), pictures_(pictures) {}

    void startUp();
    // One frame with these keystrokes typed before it; true when it read Esc.
    bool frame(std::span<const Keystroke> typed);
    void closeGame();

    GameState& state() { return state_; }
    ReferenceMachine& machine() { return machine_; }

private:
    void setStartValues();
    void steerShip();
    void handleStartKey();
    void updateFinishZone();
    void testEdgeCrash();
    void testFinish();
    void driftShip();
    void stepShieldOrb();
    void stepEnergyOrb(EnergyOrb& orb);
    void stepHazard(int number);
    void updateHazardSpeedBonus();
    void checkMilestones();
    void collideOrbs();
    void collideHazards();
    void separateEnergyOrbs();
    void steadyShip();
    void drawFlightScene();
    void drawOrbs();
    void drawHazards();
    void drawTitle();
    void drawEnding();
    void endFrame();
    void restartAfterWreck();
    void startEnding();
    void resetFlight();
    void playRandomTones(int count, float loHz, float hiHz);
    void playTones(std::initializer_list<int> frequenciesHz);
    // One effect pixel after another: an x offset drawn and added with its sign, then a y
    // offset, then the pixel set in the next colour.
    void scatter(float baseX, float xSign, float xLo, float xHi, float baseY, float ySign,
                 float yLo, float yHi, std::initializer_list<int> colours);

    ReferenceMachine machine_;
    const ReferencePictures& pictures_;
    GameState state_;
};

}  // namespace zemrak::testing
