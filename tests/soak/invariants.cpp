/*
 * Checks a game state against fixed rules and a run's times against each other, and reports what
 * is broken as sentences. brokenStateRules passes one Findings collector through five groups of
 * checks that look at the state alone. InvariantChecker adds the rules between frames: it
 * remembers where the last check ended and when the last tone stops, so its calls must follow the
 * order of the run.
 */
#include "soak/invariants.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zemrak::soak {

namespace {

// A frame's pause ends at most this long after its last tone started: three ticks move the
// clock on by more than 0.1 s, across a midnight too.
constexpr TimeUnits longestPauseUnits = 4 * unitsPerTick;

// Hazards 1 to 7, width by height.
constexpr std::array<std::array<float, 2>, hazardCount> hazardSizes{
    {{22, 24}, {33, 43}, {24, 34}, {15, 25}, {15, 25}, {20, 25}, {20, 25}}};

std::string text(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

std::string text(TimeUnits value) {
    return std::to_string(value);
}

// NaN fails this test, but an infinity passes it, so a check that must refuse infinity needs a
// range as well.
bool isWhole(float value) {
    return std::floor(value) == value;
}

// What a rule is about: a field of the state, or a field of a numbered object. Spelled out
// only when the rule is broken, since the checks run after every frame.
struct Subject {
    std::string_view object;
    std::size_t number = 0;  // from 1; 0 for a field of the state itself
    std::string_view field = {};

    // Joins the parts in use: object hazard, number 3 and field grazed give "hazard 3 grazed",
    // while number 0 is left out, as in "shield orb x".
    std::string name() const {
        std::string name(object);
        if (number != 0) {
            name += " " + std::to_string(number);
        }
        if (!field.empty()) {
            name += " ";
            name += field;
        }
        return name;
    }
};

class Findings {
public:
    void require(bool holds, const Subject& subject, std::string_view rule, float value) {
        if (!holds) {
            messages_.push_back(subject.name() + " " + std::string(rule) + ", not " + text(value));
        }
    }
    void flag(const Subject& subject, float value) {
        require(value == 0 || value == 1, subject, "is 0 or 1", value);
    }
    // Both ends count as inside. The whole condition is negated, rather than each comparison
    // reversed, so that NaN is reported too.
    void wholeInRange(const Subject& subject, float value, float lo, float hi) {
        if (!(isWhole(value) && value >= lo && value <= hi)) {
            messages_.push_back(subject.name() + " is whole in " + text(lo) + ".." + text(hi) +
                                ", not " + text(value));
        }
    }
    void add(std::string message) { messages_.push_back(std::move(message)); }
    std::vector<std::string> take() { return std::move(messages_); }

private:
    std::vector<std::string> messages_;
};

void checkFlags(const GameState& s, Findings& findings) {
    findings.flag({"inputEnabled"}, s.inputEnabled);
    findings.flag({"onTitle"}, s.onTitle);
    findings.flag({"titleChimePending"}, s.titleChimePending);
    findings.flag({"endingActive"}, s.endingActive);
    findings.flag({"crashed"}, s.crashed);
    findings.flag({"atRightEdge"}, s.atRightEdge);
    findings.flag({"shieldActive"}, s.shieldActive);
    findings.flag({"wobbleDir"}, s.wobbleDir);
    for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
        findings.flag({"energy orb", i + 1, "active"}, s.energyOrbs[i].active);
    }
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        findings.flag({"hazard", i + 1, "active"}, s.hazards[i].active);
        findings.flag({"hazard", i + 1, "grazed"}, s.hazards[i].grazed);
    }
    // Flags can each be 0 or 1 and still not fit together, such as crashed on the title. A value
    // such as 2 in one of these four gives two messages, one from its own flag check and one from
    // here.
    if (!phaseOf(s)) {
        findings.add("onTitle/endingActive/crashed/inputEnabled " + text(s.onTitle) + "/" +
                     text(s.endingActive) + "/" + text(s.crashed) + "/" + text(s.inputEnabled) +
                     " form no phase");
    }
}

void checkCounters(const GameState& s, Findings& findings) {
    // A ceiling for counters without a narrower limit; it also catches infinity, which counts as
    // whole.
    constexpr float unbounded = 1e9f;
    findings.wholeInRange({"flightTicks"}, s.flightTicks, 0, unbounded);
    findings.wholeInRange({"endingTicks"}, s.endingTicks, 0, 81);
    findings.wholeInRange({"shieldTicks"}, s.shieldTicks, 0, 49);
    findings.wholeInRange({"hazardSpeedBonus"}, s.hazardSpeedBonus, 0, 5);
    findings.wholeInRange({"energy"}, s.energy, 0, unbounded);
    // Needed beside the range: 4 is whole and not negative but leaves 1 over. In turn, -3 passes
    // here and is caught by the range alone.
    findings.require(std::fmod(s.energy, 3.0f) == 0, {"energy"}, "is a multiple of 3", s.energy);
}

void checkSizes(const GameState& s, Findings& findings) {
    findings.require(s.screenWidth == 320, {"screenWidth"}, "is 320", s.screenWidth);
    findings.require(s.screenHeight == 200, {"screenHeight"}, "is 200", s.screenHeight);
    findings.require(s.shipWidth == 15, {"shipWidth"}, "is 15", s.shipWidth);
    findings.require(s.shipHeight == 7, {"shipHeight"}, "is 7", s.shipHeight);
    findings.require(s.driftStep == 1, {"driftStep"}, "is 1", s.driftStep);
    findings.require(s.shieldOrb.width == 5, {"shield orb", 0, "width"}, "is 5", s.shieldOrb.width);
    findings.require(s.shieldOrb.height == 5, {"shield orb", 0, "height"}, "is 5",
                     s.shieldOrb.height);
    for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
        const EnergyOrb& orb = s.energyOrbs[i];
        findings.require(orb.width == 5, {"energy orb", i + 1, "width"}, "is 5", orb.width);
        findings.require(orb.height == 5, {"energy orb", i + 1, "height"}, "is 5", orb.height);
    }
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        const Hazard& hazard = s.hazards[i];
        // Hazards are matched to their sizes by position, so hazardSizes must keep the order of
        // s.hazards.
        findings.require(hazard.width == hazardSizes[i][0], {"hazard", i + 1, "width"},
                         "is its picture's", hazard.width);
        findings.require(hazard.height == hazardSizes[i][1], {"hazard", i + 1, "height"},
                         "is its picture's", hazard.height);
    }
}

// Orbs and hazards stay wholly on the screen at every frame end, drawn or not.
void checkObjectPlaces(const GameState& s, Findings& findings) {
    const auto orbPlace = [&](Subject x, Subject y, float orbX, float orbY) {
        findings.require(isWhole(orbX / 5) && orbX >= 5 && orbX <= 315, x, "is one of 5, 10 .. 315",
                         orbX);
        findings.wholeInRange(y, orbY, 5, 195);
    };
    orbPlace({"shield orb", 0, "x"}, {"shield orb", 0, "y"}, s.shieldOrb.x, s.shieldOrb.y);
    for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
        orbPlace({"energy orb", i + 1, "x"}, {"energy orb", i + 1, "y"}, s.energyOrbs[i].x,
                 s.energyOrbs[i].y);
    }
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        const Hazard& hazard = s.hazards[i];
        // The left limit is the hazard's own width, not 0: hazard 1, 22 wide, may stand at x 22 to
        // 298. Being 24 high, it may have y from 0 to 176.
        findings.wholeInRange({"hazard", i + 1, "x"}, hazard.x, hazard.width,
                              s.screenWidth - hazard.width);
        findings.wholeInRange({"hazard", i + 1, "y"}, hazard.y, 0, s.screenHeight - hazard.height);
    }
}

// The ship moves in half pixels; a flight scene keeps it where its image fits.
void checkShipPlace(const GameState& s, Findings& findings) {
    // Doubling turns half pixels into whole numbers: 1.5 becomes 3 and passes, 1.25 becomes 2.5
    // and fails.
    findings.require(isWhole(2 * s.shipX), {"shipX"}, "is a multiple of 0.5", s.shipX);
    findings.require(isWhole(2 * s.shipY), {"shipY"}, "is a multiple of 0.5", s.shipY);
    // Applies to a wreck as well as a flight, since both have onTitle 0. With the ship 15 wide, x
    // below 305 keeps its right edge short of 320.
    if (s.onTitle == 0) {
        findings.require(s.shipX >= 1.5f && s.shipX < 305, {"shipX"}, "is in 1.5..<305 in flight",
                         s.shipX);
        findings.require(s.shipY >= 6 && s.shipY <= 189, {"shipY"}, "is in 6..189 in flight",
                         s.shipY);
    }
}

}  // namespace

std::optional<Phase> phaseOf(const GameState& s) {
    const std::array flags{s.onTitle, s.endingActive, s.crashed, s.inputEnabled};
    constexpr std::array<std::array<float, 4>, phaseCount> phaseFlags{{
        // onTitle endingActive crashed inputEnabled
        {1, 0, 0, 1},  // title
        {0, 0, 0, 1},  // flight
        {0, 0, 1, 1},  // wreck
        {1, 1, 0, 0},  // ending
    }};
    // All four values must match a row exactly. The row number becomes the Phase, so the rows must
    // keep the order of the enum: 0, 0, 1, 1 is row 2, a wreck.
    for (std::size_t phase = 0; phase < phaseFlags.size(); ++phase) {
        if (flags == phaseFlags[phase]) {
            return static_cast<Phase>(phase);
        }
    }
    return std::nullopt;
}

std::vector<std::string> brokenStateRules(const GameState& s) {
    Findings findings;
    checkFlags(s, findings);
    checkCounters(s, findings);
    checkSizes(s, findings);
    checkObjectPlaces(s, findings);
    checkShipPlace(s, findings);
    return findings.take();
}

std::vector<std::string> InvariantChecker::afterFrame(const GameState& s, TimeUnits now,
                                                      std::span<const ToneStart> tones) {
    std::vector<std::string> broken = brokenStateRules(s);
    const TimeUnits lastToneStart = checkTones(tones, now, broken);
    // Whole ticks are compared, not units: with 32 units to a tick, 3200 and 3231 both fall in
    // tick 100, so a frame that follows an end at 3200 may not end at 3231.
    if (now / unitsPerTick <= lastFrameEnd_ / unitsPerTick) {
        broken.push_back("the frame ended at " + text(now) + ", in the tick in which the frame " +
                         "before it ended, at " + text(lastFrameEnd_));
    }
    // Without tones the pause is measured from the previous frame's end: after 3200 the latest
    // allowed end is 3328.
    if (now > lastToneStart + longestPauseUnits) {
        broken.push_back("the frame pause ran from " + text(lastToneStart) + " to " + text(now));
    }
    // Moved on only now, since checkTones and the tick rule above need the previous end.
    lastFrameEnd_ = now;
    return broken;
}

std::vector<std::string> InvariantChecker::afterExit(TimeUnits now,
                                                     std::span<const ToneStart> tones) {
    std::vector<std::string> broken;
    const TimeUnits lastToneStart = checkTones(tones, now, broken);
    // all_of is true for an empty list, so silence is caught by the count and not by the tone
    // test.
    const bool exitCue =
        tones.size() == 6 && std::all_of(tones.begin(), tones.end(), [](const ToneStart& tone) {
            return tone.frequencyHz >= 50 && tone.frequencyHz <= 500 && tone.durationTicks == 0.5;
        });
    if (!exitCue) {
        broken.push_back("the exit sequence played " + std::to_string(tones.size()) +
                         " tones, not the exit cue's six of 50..500 Hz");
    }
    // Unlike a frame, the exit may not wait once its last tone has started, so the times must be
    // equal.
    if (now != lastToneStart) {
        broken.push_back("the exit sequence ended at " + text(now) +
                         ", not as its last tone started, at " + text(lastToneStart));
    }
    lastFrameEnd_ = now;
    return broken;
}

TimeUnits InvariantChecker::checkTones(std::span<const ToneStart> tones, TimeUnits now,
                                       std::vector<std::string>& broken) {
    TimeUnits lastStart = lastFrameEnd_;
    for (const ToneStart& tone : tones) {
        // A tone may start at the very unit the one before ends: after a tone from 3200 of length
        // 16, a start at 3216 passes and 3210 fails. toneEnd_ outlives the call, so a tone still
        // sounding at a frame's end is held against the next frame's first.
        if (tone.start < toneEnd_ || tone.start < lastFrameEnd_ || tone.start > now) {
            broken.push_back("a tone starting at " + text(tone.start) +
                             " overlaps the one before, which ends at " + text(toneEnd_) +
                             ", or starts outside " + text(lastFrameEnd_) + ".." + text(now));
        }
        // Set for a broken tone too, so the next one is measured against it.
        toneEnd_ = tone.start + tone.length;
        lastStart = std::max(lastStart, tone.start);
    }
    return lastStart;
}

}  // namespace zemrak::soak
