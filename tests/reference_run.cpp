/*
 * Runs the game on its virtual host in step with a second, separate working of its rules, and
 * turns their disagreements into text. Construction starts both at the same clock time; each frame
 * gives both the same keystrokes and ends in agree(), which gathers the differences in state,
 * generator, time, tones and shown page into one string, where empty means success. Comparing
 * takes the tones from both sides, so a comparison covers the tones started since the last one. A
 * state set by hand must be adopted by the reference before the next comparison, or it shows up as
 * a difference.
 */
#include "reference_run.hpp"

#include <sstream>

namespace zemrak::testing {

namespace {

// The division comes before the factor of 32, so the result falls on a whole tick: 100 hundredths
// give 119318000 / 6553600 = 18 ticks, hence 576 units. Multiplying by 32 first would give 582, a
// start partway through a tick. The product needs 64 bits, since late in the day it passes 10^13.
TimeUnits startOfDayTime(long long hundredths) {
    return 32 * (hundredths * 1193180 / 6553600);
}

// Gathers the differing fields in the order they are checked. It holds references only, so both
// states must outlive it.
class Differences {
public:
    Differences(const GameState& game, const GameState& reference)
        : game_(game), reference_(reference) {}

    // One member pointer reads both states, so a field can't be paired with a different one. Its
    // type then selects the compare() overload.
    template <typename Field>
    void field(const std::string& name, Field GameState::*member) {
        compare(name, game_.*member, reference_.*member);
    }
    template <typename Object, typename Field>
    void objectField(const std::string& name, const Object& game, const Object& reference,
                     Field Object::*member) {
        compare(name, game.*member, reference.*member);
    }

    std::vector<std::string> list;

private:
    // Exact, with no tolerance: a rounding difference in the last bit counts. 0 and -0 pass as
    // equal, while a NaN is reported even when both sides hold one.
    void compare(const std::string& name, float game, float reference) {
        if (game != reference) {
            std::ostringstream out;
            out << name << ": " << game << " / " << reference;
            list.push_back(out.str());
        }
    }
    void compare(const std::string& name, const KeyText& game, const KeyText& reference) {
        if (game != reference) {
            list.push_back(name + " differs");
        }
    }

    const GameState& game_;
    const GameState& reference_;
};

std::string toneList(const std::vector<ToneStart>& tones) {
    std::ostringstream out;
    for (const ToneStart& tone : tones) {
        out << " [" << tone.frequencyHz << " " << tone.durationTicks << " @" << tone.start << "+"
            << tone.length << "]";
    }
    return out.str();
}

// An empty result means equal pages, which agree() relies on. Otherwise the text holds the full
// count but only the first four places, so a wholly wrong page still gives a short message.
std::string pageDifferences(const Page& game, const Page& reference) {
    std::ostringstream out;
    int differing = 0;
    for (std::size_t i = 0; i < game.size(); ++i) {
        if (game[i] != reference[i]) {
            if (++differing <= 4) {
                // Pixels lie row by row, 320 to a row: index 643 is column 3 of row 2. The int
                // makes a pixel print as a number even if its type is character-sized.
                out << " (" << i % 320 << "," << i / 320 << "): " << int{game[i]} << " / "
                    << int{reference[i]};
            }
        }
    }
    if (differing == 0) {
        return "";
    }
    return std::to_string(differing) + " pixels differ, game / reference:" + out.str();
}

}  // namespace

// A field is compared only if it is named here, so a new field of the state needs its own entry.
std::vector<std::string> stateDifferences(const GameState& game, const GameState& reference) {
    Differences d(game, reference);
    d.field("screenWidth", &GameState::screenWidth);
    d.field("screenHeight", &GameState::screenHeight);
    d.field("inputEnabled", &GameState::inputEnabled);
    d.field("onTitle", &GameState::onTitle);
    d.field("titleChimePending", &GameState::titleChimePending);
    d.field("endingActive", &GameState::endingActive);
    d.field("flightTicks", &GameState::flightTicks);
    d.field("energy", &GameState::energy);
    d.field("endingTicks", &GameState::endingTicks);
    d.field("shipX", &GameState::shipX);
    d.field("shipY", &GameState::shipY);
    d.field("shipWidth", &GameState::shipWidth);
    d.field("shipHeight", &GameState::shipHeight);
    d.field("shieldActive", &GameState::shieldActive);
    d.field("driftStep", &GameState::driftStep);
    d.field("crashed", &GameState::crashed);
    d.field("atRightEdge", &GameState::atRightEdge);
    d.field("hazardSpeedBonus", &GameState::hazardSpeedBonus);
    d.field("key", &GameState::key);
    d.field("shieldTicks", &GameState::shieldTicks);
    d.field("wobbleDir", &GameState::wobbleDir);
    const ShieldOrb& gameShield = game.shieldOrb;
    const ShieldOrb& referenceShield = reference.shieldOrb;
    // The first entry fixes the pair type and the others convert to it, so the members in such a
    // list must share one type; a field of another type needs a separate call.
    for (const auto& [name, member] : {std::pair{"x", &ShieldOrb::x},
                                       {"y", &ShieldOrb::y},
                                       {"width", &ShieldOrb::width},
                                       {"height", &ShieldOrb::height},
                                       {"spawnHi", &ShieldOrb::spawnHi}}) {
        d.objectField(std::string("shieldOrb.") + name, gameShield, referenceShield, member);
    }
    for (std::size_t i = 0; i < game.energyOrbs.size(); ++i) {
        // Numbers in the messages count from 1: energyOrbs[1] is index 0.
        const std::string orb = "energyOrbs[" + std::to_string(i + 1) + "].";
        for (const auto& [name, member] : {std::pair{"x", &EnergyOrb::x},
                                           {"y", &EnergyOrb::y},
                                           {"width", &EnergyOrb::width},
                                           {"height", &EnergyOrb::height},
                                           {"spawnHi", &EnergyOrb::spawnHi},
                                           {"active", &EnergyOrb::active}}) {
            d.objectField(orb + name, game.energyOrbs[i], reference.energyOrbs[i], member);
        }
    }
    for (std::size_t i = 0; i < game.hazards.size(); ++i) {
        const std::string hazard = "hazards[" + std::to_string(i + 1) + "].";
        for (const auto& [name, member] : {std::pair{"x", &Hazard::x},
                                           {"y", &Hazard::y},
                                           {"width", &Hazard::width},
                                           {"height", &Hazard::height},
                                           {"spawnLo", &Hazard::spawnLo},
                                           {"spawnHi", &Hazard::spawnHi},
                                           {"active", &Hazard::active},
                                           {"grazed", &Hazard::grazed}}) {
            d.objectField(hazard + name, game.hazards[i], reference.hazards[i], member);
        }
    }
    return d.list;
}

// The members are built in the order of their declaration, which matters here: the pictures read
// the scenario's sprites, and the reference game keeps a reference to the pictures.
ReferenceRun::ReferenceRun(long long startHundredths)
    : scenario_("", startHundredths),
      pictures_(scenario_.game().sprites.hazardSprites),
      reference_(ReferenceMachine(327680, startOfDayTime(startHundredths)), pictures_) {
    reference_.startUp();
}

::testing::AssertionResult ReferenceRun::frame(std::span<const Keystroke> typed) {
    // Start-up is checked before any keystroke is typed, so a fault there isn't blamed on frame 1.
    // This also takes the start-up tones, leaving frame 1 with its own. On failure the count stays
    // 0 and no frame runs.
    if (frames_ == 0) {
        if (::testing::AssertionResult started = agree(); !started) {
            return started << " (after start-up)";
        }
    }
    // The game reads its keys from the platform's buffer, so they must be in it before the frame;
    // the reference receives the same list as an argument.
    for (const Keystroke& keystroke : typed) {
        scenario_.game().platform.keyboard.push(keystroke);
    }
    scenario_.frame();
    reference_.frame(typed);
    ++frames_;
    return agree() << " (frame " << frames_ << ")";
}

::testing::AssertionResult ReferenceRun::closeGame() {
    scenario_.closeGame();
    reference_.closeGame();
    return agree() << " (exit)";
}

::testing::AssertionResult ReferenceRun::agree() {
    std::ostringstream out;
    const GameState& game = scenario_.state();
    ReferenceMachine& machine = reference_.machine();
    for (const std::string& difference : stateDifferences(game, reference_.state())) {
        out << difference << "; ";
    }
    const std::uint32_t generator = scenario_.game().platform.generator.state();
    if (generator != machine.generatorState()) {
        out << "generator: " << generator << " / " << machine.generatorState() << "; ";
    }
    if (scenario_.host().now() != machine.time()) {
        out << "time: " << scenario_.host().now() << " / " << machine.time() << "; ";
    }
    const std::vector<ToneStart> gameTones = scenario_.host().takeTones();
    // Kept for lastTones(); the reference's list serves, as it equals the game's whenever the two
    // agree.
    lastTones_ = machine.takeTones();
    if (gameTones != lastTones_) {
        out << "tones:" << toneList(gameTones) << " /" << toneList(lastTones_) << "; ";
    }
    out << pageDifferences(scenario_.game().platform.display.shownPage(), machine.shownPage());
    // This fails the comparison even when the pages match, since a refused placement draws nothing
    // and could go unnoticed.
    if (machine.refusedPlacements() != 0) {
        out << "; the reference placed an image off the screen";
    }
    // Success rests on nothing having been written, so a check added above must stay silent when
    // both sides match.
    if (out.str().empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace zemrak::testing
