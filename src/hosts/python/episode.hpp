#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "hosts/python/observation.hpp"
#include "machine/machine.hpp"

namespace zemrak {

// The actions of a flight: an arrow typed before the frame, or none.
inline constexpr int actionCount = 5;
inline constexpr std::array<std::string_view, actionCount> actionNames{"none", "up", "down", "left",
                                                                       "right"};

// How a step left the flight.
enum class Outcome : std::uint8_t { flight, finish, wreck };
inline constexpr std::array<std::string_view, 3> outcomeNames{"flight", "finish", "wreck"};

// Rewards beside the energy gained.
inline constexpr double finishReward = 100;
inline constexpr double wreckReward = -100;

struct EpisodeStep {
    double reward = 0;
    bool terminated = false;
    bool truncated = false;
    Outcome outcome = Outcome::flight;
};

// One flight on a machine: from a seed's start time through Enter on the title, then a frame
// per action until the finish or a wreck ends it, or the steps run out.
class Episode {
public:
    // No step limit when `maxSteps` is empty.
    explicit Episode(std::optional<long long> maxSteps) : maxSteps_(maxSteps) {}

    // A new flight from the start time of `seed`; the observation is then its first frame.
    void reset(std::uint64_t seed);
    // A new flight from the seed after the last one, or from a seed of the system's entropy
    // source when no seed was ever given.
    void resetWithNextSeed();
    // Throws std::logic_error when the flight has ended or never began, std::invalid_argument
    // for an action outside 0..actionCount-1, FatalError when the game stops.
    EpisodeStep step(long long action);

    // The flight has ended (or no flight was ever begun): only a reset goes on.
    bool ended() const { return ended_; }
    // Steps taken in this flight.
    long long steps() const { return steps_; }
    bool begun() const { return machine_.has_value(); }
    const Machine& machine() const { return *machine_; }
    Machine& machine() { return *machine_; }
    std::optional<std::uint64_t> seed() const { return seed_; }

    void observe(ObservationKind kind, std::span<std::uint8_t> out) const;

    // The machine's save state; throws std::logic_error before the first reset.
    std::vector<std::uint8_t> save() const;
    // Goes on from a save state (SaveStateError, nothing changed, for one that is not). A state
    // in flight goes on with the steps its flight has taken; any other has ended.
    void restore(std::span<const std::uint8_t> bytes);

private:
    void requireBegun() const;

    std::optional<long long> maxSteps_;
    std::optional<Machine> machine_;
    std::optional<std::uint64_t> seed_;
    long long steps_ = 0;
    bool ended_ = true;
};

}  // namespace zemrak
