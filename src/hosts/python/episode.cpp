/*
 * Runs one flight at a time on a machine and scores each frame. A reset starts the machine at the
 * seed's time and plays the Enter frame; each step then types at most one arrow, runs one frame
 * and derives outcome and reward from the game's state before and after. The machine is made on
 * the first reset or restore and reused afterwards. The ended flag starts true, so that a step
 * needs a reset or a restored flight before it.
 */
#include "hosts/python/episode.hpp"

#include <random>
#include <stdexcept>
#include <string>

#include "hosts/python/seeds.hpp"
#include "platform/fatal_error.hpp"

namespace zemrak {

namespace {

constexpr std::array<Keystroke, 1> enter{Keystroke::character(keys::enter)};
// Indexed by action, in the order of actionNames. The first entry only fills the place of `none`,
// for which step passes no keystroke at all.
constexpr std::array<Keystroke, actionCount> actionKeys{
    Keystroke{}, Keystroke::extended(keys::up), Keystroke::extended(keys::down),
    Keystroke::extended(keys::left), Keystroke::extended(keys::right)};

bool inFlight(const GameState& state) {
    return state.onTitle == 0 && state.crashed == 0;
}

}  // namespace

void Episode::reset(std::uint64_t seed) {
    seed_ = seed;
    if (machine_) {
        machine_->restart(seedStartUnits(seed));
    } else {
        machine_.emplace(seedStartUnits(seed));
    }
    // The Enter frame leaves the title and is not counted as a step, so its reward is not reported
    // either.
    machine_->step(enter);
    steps_ = 0;
    ended_ = false;
}

void Episode::resetWithNextSeed() {
    if (seed_) {
        reset(nextSeed(*seed_));
        return;
    }
    std::random_device entropy;
    // Each call to the entropy source gives 32 bits, so two are joined into a 64-bit seed.
    reset((static_cast<std::uint64_t>(entropy()) << 32) | entropy());
}

EpisodeStep Episode::step(long long action) {
    if (action < 0 || action >= actionCount) {
        throw std::invalid_argument("action " + std::to_string(action) +
                                    " is outside the actions 0 to 4 (none, up, down, left, "
                                    "right)");
    }
    if (ended_) {
        // The flag covers both cases; whether a machine exists tells which message fits.
        throw std::logic_error(begun()
                                   ? "the episode has ended: call reset() before the next step"
                                   : "no episode has begun: call reset() before the first step");
    }
    const float energyBefore = machine_->state().energy;
    const Keystroke key = actionKeys[static_cast<std::size_t>(action)];
    try {
        machine_->step(action == 0 ? std::span<const Keystroke>() : std::span(&key, 1));
    } catch (const FatalError&) {
        // The game has stopped in the middle of a frame, so only a reset or a restore can go on
        // from here.
        ended_ = true;
        throw;
    }
    ++steps_;

    const GameState& after = machine_->state();
    EpisodeStep result;
    // The finish is tested first; a wreck is what is left when the game shows neither the ending
    // nor a flight.
    result.outcome = after.endingActive == 1 ? Outcome::finish
                     : inFlight(after)       ? Outcome::flight
                                             : Outcome::wreck;
    // The finish and the restart after a wreck set the energy to 0 before the collisions
    // that may add to it again in the same frame.
    const bool energyWasReset = after.onTitle == 1;
    // Going from 50 to 53 in flight gives 3. If a wreck resets the energy and the frame then adds
    // 2, the gain is 2, not -48, and the penalty makes it -98.
    result.reward = static_cast<double>(after.energy) - (energyWasReset ? 0.0 : energyBefore);
    if (result.outcome == Outcome::finish) {
        result.reward += finishReward;
    } else if (result.outcome == Outcome::wreck) {
        result.reward += wreckReward;
    }
    result.terminated = result.outcome != Outcome::flight;
    // Both flags can be set at once, when the flight ends on the last step allowed.
    result.truncated = maxSteps_ && steps_ >= *maxSteps_;
    ended_ = result.terminated || result.truncated;
    return result;
}

void Episode::observe(ObservationKind kind, std::span<std::uint8_t> out) const {
    // Needs a machine, so a reset or restore must have come before.
    writeObservation(kind, machine_->shownPage(), machine_->state(), out);
}

void Episode::requireBegun() const {
    if (!begun()) {
        throw std::logic_error("no episode has begun: call reset() first");
    }
}

std::vector<std::uint8_t> Episode::save() const {
    requireBegun();
    return machine_->save();
}

void Episode::restore(std::span<const std::uint8_t> bytes) {
    if (machine_) {
        // The seed stays as it was: a later resetWithNextSeed goes on from the last seed given to
        // reset, not from the restored flight.
        machine_->load(bytes);
    } else {
        machine_.emplace(Machine::fromSaveState(bytes));
    }
    const GameState& state = machine_->state();
    // A flight counts its frames from the one that left the title, and each step is a frame.
    steps_ = static_cast<long long>(state.flightTicks) - 1;
    // A state with flightTicks at 11 has taken 10 steps; under a limit of 10 it counts as ended.
    ended_ = machine_->loopEnded() || !inFlight(state) || (maxSteps_ && steps_ >= *maxSteps_);
}

}  // namespace zemrak
