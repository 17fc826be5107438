#include "reference_game.hpp"

#include <bit>
#include <cmath>
#include <utility>

#include "platform/font.hpp"
#include "scenes/banner.hpp"

namespace zemrak::testing {

namespace {

// Each hazard's step and wobble ranges.
struct HazardMotion {
    float stepLo, stepHi, wobbleLo, wobbleHi;
};
constexpr std::array<HazardMotion, hazardCount> hazardMotion{{
    {4, 6, 0, 2},
    {2, 2, 0, 5},
    {1, 4, 0, 3},
    {5, 7, 0, 2},
    {3, 6, 0, 3},
    {1, 2, 2, 4},
    {1, 3, 1, 3},
}};
constexpr std::array<std::array<float, 2>, hazardCount> hazardSizes{
    {{22, 24}, {33, 43}, {24, 34}, {15, 25}, {15, 25}, {20, 25}, {20, 25}}};

template <typename A, typename B>
bool overlap(const A& a, const B& b) {
    // Strict on all sides, so boxes that only touch do not overlap: 96 + 5 against 101 is a miss.
    return a.x + a.width > b.x && b.x + b.width > a.x && a.y + a.height > b.y &&
           b.y + b.height > a.y;
}

std::size_t pixelIndex(int x, int y) {
    return static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x);
}

struct ShipBox {
    float x, y, width, height;
};
ShipBox shipOf(const GameState& s) {
    return {s.shipX, s.shipY, s.shipWidth, s.shipHeight};
}

}  // namespace

int colourOfArt(char pixel) {
    return pixel == '.' ? 0 : pixel <= '9' ? pixel - '0' : pixel - 'A' + 10;
}

Image imageOf(std::span<const std::string_view> art) {
    std::vector<std::uint8_t> pixels;
    for (const std::string_view row : art) {
        for (const char c : row) {
            pixels.push_back(static_cast<std::uint8_t>(colourOfArt(c)));
        }
    }
    return {static_cast<int>(art[0].size()), static_cast<int>(art.size()), std::move(pixels)};
}

float clockAt(TimeUnits time) {
    // 32 units make a tick, and the count wraps after 1573040 ticks, about 86400 seconds. The
    // whole-number division drops fractions: tick 1 reads 0.05, tick 2 reads 0.10 and tick 3 reads
    // 0.16.
    const std::int64_t tick = (time / 32) % 1573040;
    const std::int64_t hundredths = tick * 6553600 / 1193180;
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

// --- the machine

double ReferenceMachine::nextRandom() {
    // The product needs 64 bits; the remainder keeps 24, which a float holds exactly, so the
    // result is at least 0 and below 1.
    generator_ =
        static_cast<std::uint32_t>((std::uint64_t{generator_} * 0xFD43FD + 0xC39EC3) % 0x1000000);
    return static_cast<float>(generator_) / 16777216.0f;
}

// Folds the top 32 bits of the value into 16 and keeps the low 8 bits of the old state, so the
// same value need not give the same sequence twice. For 1.0 the top half is 3FF00000 in hex, and
// 3FF0 becomes the upper 16 bits of the state.
void ReferenceMachine::reseed(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto word = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
    generator_ = (word << 8) | (generator_ & 0xFF);
}

// Seeds from the clock, then from ten times the first draw, and uses the second draw. The bounds
// are references, so a swap of lo and hi stays in the caller's variables.
float ReferenceMachine::randomBetween(float& lo, float& hi) {
    reseed(static_cast<double>(clockAt(time_)));
    const double r1 = nextRandom();
    reseed(r1 * 10);
    if (lo > hi) {
        std::swap(lo, hi);
    }
    const double r2 = nextRandom();
    const double low = lo;
    const double high = hi;
    // Whole-number bounds can both come up: for 0 to 30 and a draw of 0.35, 31 * 0.35 = 10.85
    // gives 10. Bounds of 0 and 1.5 give floor(2.5 * r2), so 0, 1 or 2.
    return static_cast<float>(std::floor((high - low + 1) * r2 + low));
}

void ReferenceMachine::tone(int frequencyHz, double durationTicks) {
    const TimeUnits periods = std::lround(22 * durationTicks);
    const TimeUnits length = periods + periods / 2;
    // Waits for the previous tone to end, not for this one, so a row of six begun in silence moves
    // the clock by five lengths.
    time_ = std::max(time_, toneEnd_);
    tones_.push_back({frequencyHz, durationTicks, time_, length});
    toneEnd_ = time_ + length;
}

// Waits until the clock reads at least 0.1 seconds more. Readings change at whole ticks, so time
// jumps from tick to tick: from 0.05 the wait passes 0.10 and ends at 0.16. After midnight the
// reading is below the mark, and a day is added before comparing.
void ReferenceMachine::pause() {
    const float mark = clockAt(time_);
    const float target = mark + 0.1f;
    for (;;) {
        const float reading = clockAt(time_);
        if (reading >= target || (reading < mark && reading + 86400.0f >= target)) {
            return;
        }
        time_ = 32 * (time_ / 32 + 1);
    }
}

void ReferenceMachine::type(Keystroke keystroke) {
    if (keys_.size() < 15) {
        keys_.push_back(keystroke);
    }
}

KeyText ReferenceMachine::readKey() {
    if (keys_.empty()) {
        return {};
    }
    const Keystroke oldest = keys_.front();
    keys_.erase(keys_.begin());
    return KeyText(oldest);
}

void ReferenceMachine::setPixel(float x, float y, int colour) {
    // Halves go to the even number under the default rounding mode, so 2.5 is column 2. The range
    // is tested after rounding: 319.5 becomes 320 and is dropped.
    const float px = std::nearbyint(x);
    const float py = std::nearbyint(y);
    if (px >= 0 && px <= 319 && py >= 0 && py <= 199) {
        drawing_[pixelIndex(static_cast<int>(px), static_cast<int>(py))] =
            static_cast<std::uint8_t>(colour);
    }
}

void ReferenceMachine::place(const Image& image, float x, float y) {
    const int left = static_cast<int>(std::nearbyint(x));
    const int top = static_cast<int>(std::nearbyint(y));
    if (left < 0 || top < 0 || left + image.width() > 320 || top + image.height() > 200) {
        ++refused_;
        return;
    }
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            // Exclusive or: colour 0 leaves what is there, the same picture placed twice vanishes,
            // and overlapping pictures mix their colours.
            drawing_[pixelIndex(left + column, top + row)] ^=
                image.pixels()[static_cast<std::size_t>(row) *
                                   static_cast<std::size_t>(image.width()) +
                               static_cast<std::size_t>(column)];
        }
    }
}

void ReferenceMachine::setCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ReferenceMachine::print(std::string_view text) {
    // Text too long for the rest of the line starts on the next one, unless it is already in
    // column 1. From column 11, 30 characters fit. Text over 40 long is broken in the loop.
    if (static_cast<int>(text.size()) > 41 - cursorColumn_ && cursorColumn_ != 1) {
        ++cursorRow_;
        cursorColumn_ = 1;
    }
    for (const char c : text) {
        if (cursorColumn_ > 40) {
            ++cursorRow_;
            cursorColumn_ = 1;
        }
        glyph(cursorRow_, cursorColumn_, static_cast<unsigned char>(c));
        ++cursorColumn_;
    }
    ++cursorRow_;
    cursorColumn_ = 1;
}

void ReferenceMachine::glyph(int row, int column, unsigned char code) {
    const Glyph& rows = zemrak::glyph(code);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The highest bit is the leftmost pixel. Unlit pixels are written as 0, so text blots
            // out what was beneath it, unlike place.
            const bool lit = (rows[static_cast<std::size_t>(y)] >> (7 - x) & 1) != 0;
            drawing_[pixelIndex(8 * (column - 1) + x, 8 * (row - 1) + y)] =
                static_cast<std::uint8_t>(lit ? textColour_ : 0);
        }
    }
}

void ReferenceMachine::clear() {
    drawing_.fill(0);
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

std::vector<ToneStart> ReferenceMachine::takeTones() {
    return std::exchange(tones_, {});
}

ReferencePictures::ReferencePictures(std::span<const Image, hazardCount> hazardPictures)
    : ship(imageOf(shipArt)),
      shieldedShip(imageOf(shieldedShipArt)),
      wreck(imageOf(wreckArt)),
      orb(imageOf(orbArt)) {
    std::copy(hazardPictures.begin(), hazardPictures.end(), hazards.begin());
}

// --- the game

void ReferenceGame::startUp() {
    machine_.setTextColour(15);
    machine_.clear();
    setStartValues();
}

void ReferenceGame::setStartValues() {
    GameState& s = state_;
    s.screenWidth = 320;
    s.screenHeight = 200;
    s.inputEnabled = 1;
    s.onTitle = 1;
    s.titleChimePending = 1;
    s.endingActive = 0;
    s.flightTicks = 0;
    s.energy = 0;
    s.endingTicks = 0;
    s.shipX = s.shipWidth;
    s.shipY = s.screenHeight / 2 - s.shipHeight / 2;
    s.shipWidth = 15;
    s.shipHeight = 7;
    s.shieldActive = 0;
    s.driftStep = 1;
    s.crashed = 0;
    s.atRightEdge = 0;
    ShieldOrb& shield = s.shieldOrb;
    shield.width = 5;
    shield.height = 5;
    shield.x = s.screenWidth - shield.width;
    shield.spawnHi = s.screenHeight - 2 * shield.height;
    // randomBetween takes references, so the height and spawnHi must be set before they are
    // passed. The draws run shield orb, energy orbs, hazards; another order would give other
    // heights.
    shield.y = machine_.randomBetween(shield.height, shield.spawnHi);
    for (EnergyOrb& orb : s.energyOrbs) {
        orb.width = 5;
        orb.height = 5;
        orb.x = s.screenWidth - orb.width;
        orb.spawnHi = s.screenHeight - 2 * orb.height;
        orb.y = machine_.randomBetween(orb.height, orb.spawnHi);
        orb.active = 1;
    }
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        Hazard& hazard = s.hazards[i];
        hazard.width = hazardSizes[i][0];
        hazard.height = hazardSizes[i][1];
        hazard.x = s.screenWidth - hazard.width;
        hazard.spawnLo = 0;
        hazard.spawnHi = s.screenHeight - hazard.height;
        hazard.y = machine_.randomBetween(hazard.spawnLo, hazard.spawnHi);
        hazard.active = 1;
        hazard.grazed = 0;
    }
    s.hazardSpeedBonus = 0;
}

// Queues the typed keys but reads one, so the rest wait for later frames. The result is true when
// that key was escape, and the frame is still played to its end.
bool ReferenceGame::frame(std::span<const Keystroke> typed) {
    GameState& s = state_;
    for (const Keystroke& keystroke : typed) {
        machine_.type(keystroke);
    }
    s.key = machine_.readKey();
    steerShip();
    handleStartKey();
    // The zone flag is set after steering and before the two tests and the drift that read it, so
    // a ship drifting into the zone is noticed one frame later.
    updateFinishZone();
    testEdgeCrash();
    testFinish();
    driftShip();
    stepShieldOrb();
    for (EnergyOrb& orb : s.energyOrbs) {
        stepEnergyOrb(orb);
    }
    for (int number = 1; number <= hazardCount; ++number) {
        stepHazard(number);
    }
    updateHazardSpeedBonus();
    checkMilestones();
    collideOrbs();
    collideHazards();
    separateEnergyOrbs();
    // The ending runs with onTitle at 1, so endingActive has to tell it from the title.
    if (s.onTitle == 0) {
        steadyShip();
        drawFlightScene();
    } else if (s.endingActive == 1) {
        drawEnding();
    } else {
        drawTitle();
    }
    endFrame();
    return s.key.is(27);
}

void ReferenceGame::closeGame() {
    machine_.clear();
    playRandomTones(6, 50, 500);
    machine_.discardKeys();
}

void ReferenceGame::endFrame() {
    GameState& s = state_;
    // The picture must be shown before it is cleared, and cleared because place combines with what
    // is already drawn.
    machine_.show();
    machine_.pause();
    if (s.onTitle == 0) {
        s.flightTicks += 1;
    }
    if (s.endingActive == 1) {
        s.endingTicks += 1;
    }
    machine_.clear();
}

void ReferenceGame::steerShip() {
    GameState& s = state_;
    if (s.inputEnabled != 1 || s.key.size() != 2 || s.key[0] != 0) {
        return;
    }
    const bool shielded = s.shieldActive == 1;
    switch (s.key[1]) {
        case 77:
            if (shielded) {
                s.shipX += s.shipX < s.screenWidth - (s.shipWidth + 15) ? 15 : 1;
            } else {
                // The step shrinks to 1 near the edge: without a shield, a ship at 299 goes to
                // 304, but one at 300 goes to 301.
                s.shipX += s.shipX < s.screenWidth - (s.shipWidth + 5) ? 5 : 1;
            }
            break;
        case 75:
            if (shielded) {
                s.shipX -= s.shipX > 15 ? 15 : 1;
            } else {
                s.shipX -= s.shipX > 5 ? 5 : 1;
            }
            break;
        case 72:
            if (shielded) {
                s.shipY -= s.shipY > 15 ? 15 : 1;
            } else {
                s.shipY -= s.shipY > 5 ? 5 : 1;
            }
            break;
        case 80:
            if (shielded) {
                s.shipY += s.shipY < s.screenHeight - (s.shipHeight + 15) ? 15 : 1;
            } else {
                s.shipY += s.shipY < s.screenHeight - (s.shipHeight + 5) ? 5 : 1;
            }
            break;
        default:
            return;
    }
    // Drops the keys queued behind an arrow, so held arrows do not pile up; other keys return
    // before this.
    machine_.discardKeys();
}

void ReferenceGame::handleStartKey() {
    GameState& s = state_;
    if (((s.key.is(13) && s.inputEnabled == 1) || (s.key.is(32) && s.inputEnabled == 1)) &&
        s.onTitle == 1) {
        playRandomTones(6, 50, 500);
        s.onTitle = 0;
        s.shipX = s.shipWidth;
        s.shipY = s.screenHeight / 2 - s.shipHeight / 2;
    }
}

void ReferenceGame::updateFinishZone() {
    GameState& s = state_;
    s.atRightEdge = s.shipX >= s.screenWidth - (s.shipWidth + 15) ? 1 : 0;
}

void ReferenceGame::testEdgeCrash() {
    GameState& s = state_;
    // Below 30 energy the zone wrecks the ship; from 30 on, a ship that has already crashed stays
    // a wreck. It creeps on by 1 a frame until 304, where the flight restarts.
    if ((s.crashed == 1 && s.energy >= 30 && s.atRightEdge == 1) ||
        (s.energy < 30 && s.atRightEdge == 1)) {
        s.crashed = 1;
        if (s.shipX >= s.screenWidth - (s.shipWidth + 1)) {
            restartAfterWreck();
        }
    }
}

void ReferenceGame::testFinish() {
    const GameState& s = state_;
    // After a restart in testEdgeCrash the zone flag is still 1 but energy is back to 0, so no
    // ending starts.
    if (s.atRightEdge == 1 && s.energy >= 30 && s.crashed == 0) {
        startEnding();
    }
}

void ReferenceGame::restartAfterWreck() {
    GameState& s = state_;
    s.crashed = 0;
    s.endingActive = 0;
    resetFlight();
    s.onTitle = 1;
    s.titleChimePending = 1;
}

void ReferenceGame::startEnding() {
    GameState& s = state_;
    s.endingActive = 1;
    // Blocks arrows and the start key until drawEnding switches input back on.
    s.inputEnabled = 0;
    resetFlight();
    s.onTitle = 1;
    s.titleChimePending = 1;
}

// What the restart and the finish both reset.
void ReferenceGame::resetFlight() {
    // The ship's height is left alone, so the ending begins at the height of the finish. Heights
    // and active flags of orbs and hazards stay too.
    GameState& s = state_;
    s.shipX = s.shipWidth;
    s.shieldActive = 0;
    s.shieldTicks = 0;
    s.endingTicks = 0;
    s.flightTicks = 0;
    s.energy = 0;
    s.hazardSpeedBonus = 0;
    s.shieldOrb.x = s.screenWidth - s.shieldOrb.width;
    for (EnergyOrb& orb : s.energyOrbs) {
        orb.x = s.screenWidth - orb.width;
    }
    for (Hazard& hazard : s.hazards) {
        hazard.x = s.screenWidth - hazard.width;
        hazard.grazed = 0;
    }
}

void ReferenceGame::driftShip() {
    GameState& s = state_;
    if (s.endingActive == 0 && s.atRightEdge == 0) {
        s.shipX += s.driftStep;
    }
    if (s.crashed == 1) {
        s.shipX += s.atRightEdge == 0 ? 15 : 1;
    }
}

void ReferenceGame::stepShieldOrb() {
    GameState& s = state_;
    ShieldOrb& orb = s.shieldOrb;
    if (s.crashed == 0 && s.onTitle == 0 && s.shieldActive == 0 && s.flightTicks > 30 &&
        orb.x > 5) {
        orb.x -= 5;
    }
    // True below x 10. Coming from 315 in steps of 5, the orb stays in play at 10 and is replaced
    // on reaching 5.
    if (orb.width + 5 > orb.x) {
        orb.x = s.screenWidth - orb.width;
        orb.y = machine_.draw(orb.height, s.screenHeight - orb.height);
    }
}

void ReferenceGame::stepEnergyOrb(EnergyOrb& orb) {
    GameState& s = state_;
    if (s.crashed == 0 && s.onTitle == 0 && s.flightTicks > 45 && orb.active == 1 && orb.x > 5) {
        orb.x -= 5;
    }
    if (orb.width + 5 > orb.x) {
        orb.active = 0;
    }
    // Drawn on each call, needed or not, so this draw moves the generator on even while the orb is
    // in play. Re-entry needs a 10 out of 0 to 30.
    const float d = machine_.draw(0, 30);
    if (d == 10 && orb.active == 0 && s.onTitle == 0 && s.flightTicks > 80) {
        orb.x = s.screenWidth - orb.width;
        orb.y = machine_.draw(orb.height, s.screenHeight - 2 * orb.height);
        orb.active = 1;
        playTones({450, 350});
    }
}

void ReferenceGame::stepHazard(int number) {
    GameState& s = state_;
    Hazard& hazard = s.hazards[static_cast<std::size_t>(number - 1)];
    const HazardMotion& motion = hazardMotion[static_cast<std::size_t>(number - 1)];
    if (s.crashed == 0 && s.onTitle == 0 && s.flightTicks > 80 && hazard.active == 1 &&
        hazard.x > motion.stepHi) {
        // Hazard 2 has a fixed step and takes no draw; a draw from 2 to 2 would give the same step
        // but move the generator on.
        const float step = number == 2 ? 2 : machine_.draw(motion.stepLo, motion.stepHi);
        hazard.x = hazard.x - step - s.hazardSpeedBonus;
    }
    // Picks the direction; the distance is drawn only when there is room for the largest wobble,
    // so the count of draws varies with the height.
    if (machine_.draw(0, 1) == 0) {
        if (hazard.y < s.screenHeight - (hazard.height + motion.wobbleHi)) {
            hazard.y += machine_.draw(motion.wobbleLo, motion.wobbleHi);
        }
    } else if (hazard.y > motion.wobbleHi) {
        hazard.y -= machine_.draw(motion.wobbleLo, motion.wobbleHi);
    }
    if (hazard.x < hazard.width) {
        hazard.active = 0;
        hazard.grazed = 0;
        hazard.x = s.screenWidth - hazard.width;
    }
    const float d = machine_.draw(0, 30);
    if (d == 10 && hazard.active == 0 && s.onTitle == 0 && s.flightTicks > 80) {
        hazard.x = s.screenWidth - hazard.width;
        hazard.y = machine_.draw(0, s.screenHeight - hazard.height);
        hazard.active = 1;
        machine_.tone(50, 1);
    }
}

void ReferenceGame::updateHazardSpeedBonus() {
    GameState& s = state_;
    const float thresholds[] = {5, 10, 15, 20, 25};
    for (int bonus = 1; bonus <= 5; ++bonus) {
        // The last threshold passed wins, and energy comes in threes: 6 gives a bonus of 1 and 27
        // gives 5. Nothing here lowers the bonus; resetFlight clears it.
        if (s.energy > thresholds[bonus - 1]) {
            s.hazardSpeedBonus = static_cast<float>(bonus);
        }
    }
}

void ReferenceGame::checkMilestones() {
    const float ticks = state_.flightTicks;
    // Equality is enough because the tick rises by 1 a frame. The objects appear from the next
    // tick on, as they are tested with more than 30, 45 and 80.
    if (ticks == 30) {
        playTones({500});
    }
    if (ticks == 45) {
        playTones({450, 350});
    }
    if (ticks == 80) {
        playRandomTones(6, 50, 100);
    }
}

void ReferenceGame::collideOrbs() {
    GameState& s = state_;
    ShieldOrb& shield = s.shieldOrb;
    if (overlap(shield, shipOf(s)) && s.shieldActive == 0) {
        s.shieldActive = 1;
        playTones({300, 100, 200});
        shield.x = s.screenWidth - shield.width;
        shield.y = machine_.draw(shield.height, s.screenHeight - shield.height);
    }
    for (EnergyOrb& orb : s.energyOrbs) {
        // Neither the active flag nor the tick is tested, so an orb waiting out of play can be
        // taken too.
        if (overlap(orb, shipOf(s))) {
            playTones({200, 300, 100});
            orb.x = s.screenWidth - orb.width;
            orb.y = machine_.draw(orb.height, s.screenHeight - orb.height);
            s.energy += 3;
        }
    }
}

void ReferenceGame::collideHazards() {
    GameState& s = state_;
    for (Hazard& hazard : s.hazards) {
        if (hazard.active == 1 && overlap(hazard, shipOf(s))) {
            if (s.shieldActive == 1) {
                s.shieldActive = 0;
                playTones({200, 100, 300});
                // Marks the hazard that took the shield, so that it does not wreck the unshielded
                // ship in the next frames; going back to the right edge clears the mark.
                hazard.grazed = 1;
            } else if (hazard.grazed == 0) {
                s.crashed = 1;
                playTones({100});
            }
        }
    }
}

void ReferenceGame::separateEnergyOrbs() {
    GameState& s = state_;
    // The first of a pair goes down and the second up, whichever is higher, so two orbs may cross.
    // The pairs run in turn and see the heights the earlier ones left.
    const std::pair<int, int> pairs[] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& [first, second] : pairs) {
        EnergyOrb& a = s.energyOrbs[static_cast<std::size_t>(first)];
        EnergyOrb& b = s.energyOrbs[static_cast<std::size_t>(second)];
        if (overlap(a, b)) {
            if (a.y < s.screenHeight - (a.height + 1)) {
                a.y += 1;
            }
            if (b.y > b.height) {
                b.y -= 1;
            }
        }
    }
}

void ReferenceGame::steadyShip() {
    GameState& s = state_;
    if (s.shipX < 5) {
        s.shipX += 1;
    }
    if (s.shipX >= s.screenWidth - s.shipWidth) {
        s.shipX -= 5;
    }
    // Keeps the height between 7 and 188. The wobble comes after, so the ship can end up to 1
    // outside.
    if (s.shipY > s.screenHeight - (s.shipHeight + 5)) {
        s.shipY = s.screenHeight - (s.shipHeight + 5);
    }
    if (s.shipY < s.shipHeight) {
        s.shipY = s.shipHeight;
    }
    s.wobbleDir = machine_.draw(0, 1);
    if (s.wobbleDir == 0) {
        if (s.shipX < s.screenWidth - (s.shipWidth + 2)) {
            s.shipX += 0.5f * machine_.draw(0, 2);
        }
        if (s.shipY < s.screenHeight - (s.shipHeight + 2)) {
            s.shipY += 0.5f * machine_.draw(0, 2);
        }
    } else {
        if (s.shipX > 2) {
            s.shipX -= 0.5f * machine_.draw(0, 2);
        }
        if (s.shipY > 2) {
            s.shipY -= 0.5f * machine_.draw(0, 2);
        }
    }
}

void ReferenceGame::drawFlightScene() {
    GameState& s = state_;
    if (s.shieldActive == 0) {
        s.shieldTicks = 0;
    }
    if (s.shieldActive == 1 && s.crashed == 0) {
        machine_.place(pictures_.shieldedShip, s.shipX, s.shipY);
        s.shieldTicks += 1;
        // Ends the shield in its 50th frame. The test below then also places the plain ship over
        // the shielded one in this frame.
        if (s.shieldTicks == 50) {
            s.shieldActive = 0;
            s.shieldTicks = 0;
            playTones({50});
        }
    }
    if (s.shieldActive == 0 && s.crashed == 0) {
        machine_.place(pictures_.ship, s.shipX, s.shipY);
    }
    if (s.crashed == 1) {
        machine_.place(pictures_.wreck, s.shipX, s.shipY);
        const float y = s.shipY + s.shipHeight / 2;
        scatter(s.shipX, -1, 1, 7, y, -1, 0, 3, {14, 15, 14, 14, 15, 14});
        scatter(s.shipX, -1, 2, 10, y, -1, 0, 7, {14, 15, 14, 14, 15, 14});
    }
    drawOrbs();
    drawHazards();
    // Each threshold not reached adds ten pixels at the right edge, so energy 9 gives 30 and
    // energy 28 none.
    for (const float below : {28.0f, 21.0f, 14.0f, 7.0f}) {
        if (s.energy < below) {
            scatter(s.screenWidth, -1, 1, 5, 0, +1, 1, s.screenHeight,
                    {15, 14, 15, 14, 15, 15, 14, 15, 14, 15});
        }
    }
}

void ReferenceGame::drawOrbs() {
    const GameState& s = state_;
    const ShieldOrb& shield = s.shieldOrb;
    if (s.shieldActive == 0 && s.flightTicks > 30) {
        machine_.place(pictures_.orb, shield.x, shield.y);
        scatter(shield.x, +1, 0, 3, shield.y, +1, 1, 3, {13, 5, 13});
        scatter(shield.x, -1, 0, 3, shield.y, +1, 1, 3, {5, 13, 5});
        scatter(shield.x, +1, 0, 3, shield.y, -1, 1, 3, {13, 5, 13});
        scatter(shield.x, -1, 0, 3, shield.y, -1, 1, 3, {5, 13, 5});
    }
    for (const EnergyOrb& orb : s.energyOrbs) {
        if (orb.active == 1 && s.flightTicks > 45) {
            machine_.place(pictures_.orb, orb.x, orb.y);
            const float x = orb.x + orb.width;
            const float y = orb.y + orb.height / 2;
            scatter(x, +1, 0, 10, y, +1, 0, 1.5f, {14, 15, 14, 15, 14, 15});
            scatter(x, +1, 0, 10, y, -1, 0, 1.5f, {14});
        }
    }
}

void ReferenceGame::drawHazards() {
    const GameState& s = state_;
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        const Hazard& h = s.hazards[i];
        if (h.active != 1 || !(s.flightTicks > 80)) {
            continue;
        }
        machine_.place(pictures_.hazards[i], h.x, h.y);
        if (i == 0) {
            scatter(h.x, -1, 2, 10, h.y + h.height / 2, -1, 1, 3, {2, 10, 2});
        } else if (i == 6) {
            scatter(h.x + h.width, +1, 0, 5, h.y + h.height / 4, +1, 0, 7, {1, 9, 15, 1});
            scatter(h.x + h.width, +1, 0, 5, h.y + h.height / 2, +1, 0, 7, {9, 15, 1, 1});
        }
    }
}

void ReferenceGame::drawTitle() {
    GameState& s = state_;
    machine_.setTextColour(7);
    for (int i = 0; i < 4; ++i) {
        machine_.setCursor(6 + i, 11);
        machine_.print(titleBanner[static_cast<std::size_t>(i)]);
    }
    for (int star = 0; star < 24; ++star) {
        const float x = machine_.draw(15, s.screenWidth - 15);
        const float y = s.screenHeight / 2 - 50 - machine_.draw(0, 10);
        machine_.setPixel(x, y, star % 2 == 0 ? 5 : 13);
    }
    machine_.setTextColour(15);
    // Placed anew in each title frame, so drift and arrows leave no trace here. The place is 145,
    // 110 before the wobble.
    s.shipX = s.screenWidth / 2 - s.shipWidth;
    s.shipY = s.screenHeight - 90;
    s.wobbleDir = machine_.draw(0, 1);
    const float sign = s.wobbleDir == 0 ? 1.0f : -1.0f;
    s.shipX += sign * 0.5f * machine_.draw(0, 2);
    s.shipY += sign * 0.5f * machine_.draw(0, 2);
    machine_.place(pictures_.ship, s.shipX, s.shipY);
    // Plays once for each return to the title, after this frame's draws, since the tones move the
    // clock.
    if (s.titleChimePending == 1) {
        playRandomTones(6, 50, 500);
        s.titleChimePending = 0;
    }
}

void ReferenceGame::drawEnding() {
    GameState& s = state_;
    // From 15 the ship reaches 145 in 13 frames. Its height moves in tens toward 110 only
    // meanwhile and may swing about it, as in 103, 113, 103.
    if (s.shipX < s.screenWidth / 2 - s.shipWidth) {
        s.shipX += 10;
        if (s.shipY < s.screenHeight - 90) {
            s.shipY += 10;
        } else if (s.shipY > s.screenHeight - 90) {
            s.shipY -= 10;
        }
    } else if (s.endingTicks > 80) {
        s.endingActive = 0;
        s.onTitle = 1;
        s.inputEnabled = 1;
    }
    if (s.endingTicks < 30) {
        machine_.place(pictures_.ship, s.shipX, s.shipY);
    }
    if (s.endingTicks > 45) {
        machine_.setCursor(8, 11);
        machine_.print("You safely journeyed");
        machine_.setCursor(10, 13);
        machine_.print("into the unknown.");
    }
    const float cx = s.shipX + s.shipWidth / 2;
    const float cy = s.shipY + s.shipHeight / 2;
    for (int twice = 0; twice < 2; ++twice) {
        scatter(cx, -1, 0, 10, cy, -1, 0, 10, {14, 15, 14});
        scatter(cx, +1, 0, 10, cy, -1, 0, 10, {15, 14, 15});
        scatter(cx, -1, 0, 10, cy, +1, 0, 10, {14, 15, 14});
    }
    if (s.endingTicks > 45 && s.endingTicks < 55) {
        machine_.tone(static_cast<int>(machine_.draw(350, 500)), 0.5);
        machine_.tone(static_cast<int>(machine_.draw(400, 500)), 0.5);
        machine_.tone(static_cast<int>(machine_.draw(350, 500)), 0.5);
    }
}

void ReferenceGame::playRandomTones(int count, float loHz, float hiHz) {
    for (int i = 0; i < count; ++i) {
        // The draws cannot be made in advance: a tone may wait for the one before, and the next
        // draw is then seeded from the later time.
        machine_.tone(static_cast<int>(machine_.draw(loHz, hiHz)), 0.5);
    }
}

void ReferenceGame::playTones(std::initializer_list<int> frequenciesHz) {
    for (const int hz : frequenciesHz) {
        machine_.tone(hz, 0.5);
    }
}

void ReferenceGame::scatter(float baseX, float xSign, float xLo, float xHi, float baseY,
                            float ySign, float yLo, float yHi, std::initializer_list<int> colours) {
    for (const int colour : colours) {
        // Two statements fix x before y; as two arguments of one call, the order of the draws
        // would be open. Base 100, sign -1 and a range of 1 to 7 give 93 to 99.
        const float x = baseX + xSign * machine_.draw(xLo, xHi);
        const float y = baseY + ySign * machine_.draw(yLo, yHi);
        machine_.setPixel(x, y, colour);
    }
}

}  // namespace zemrak::testing
