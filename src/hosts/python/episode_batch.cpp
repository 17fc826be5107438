#include "hosts/python/episode_batch.hpp"

#include <exception>
#include <functional>
#include <stdexcept>

namespace zemrak {

EpisodeBatch::EpisodeBatch(int episodes, int threads, ObservationKind kind,
                           std::optional<long long> maxSteps)
    : kind_(kind), pool_(threads, static_cast<std::size_t>(episodes)) {
    slots_.reserve(static_cast<std::size_t>(episodes));
    for (int i = 0; i < episodes; ++i) {
        slots_.emplace_back(maxSteps);
    }
    reports_.resize(slots_.size());
}

template <typename Work>
void EpisodeBatch::forEach(const BatchOutputs& out, Work&& work) {
    const std::size_t observationSize = observationBytes(kind_);
    std::vector<std::exception_ptr> failures(slots_.size());
    // The observations are written where they are made: an episode's spans several lines,
    // of which it shares only the first and last with its neighbours.
    const std::function<void(std::size_t)> task = [&](std::size_t i) {
        try {
            const EpisodeStep step = work(i, slots_[i]);
            const Episode& episode = slots_[i].episode;
            episode.observe(kind_, {out.observations + i * observationSize, observationSize});
            const Machine& machine = episode.machine();
            reports_[i] = {step.reward,
                           machine.frame(),
                           machine.generatorState(),
                           machine.state().energy,
                           step.terminated,
                           step.truncated,
                           step.outcome};
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    pool_.run(task);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        const Report& report = reports_[i];
        out.rewards[i] = report.reward;
        out.terminated[i] = report.terminated;
        out.truncated[i] = report.truncated;
        out.outcomes[i] = report.outcome;
        out.frames[i] = report.frame;
        out.energies[i] = report.energy;
        out.generatorStates[i] = report.generatorState;
    }
}

void EpisodeBatch::reset(std::span<const std::optional<std::uint64_t>> seeds,
                         const BatchOutputs& out) {
    forEach(out, [&](std::size_t i, Slot& slot) {
        if (i < seeds.size() && seeds[i]) {
            slot.episode.reset(*seeds[i]);
        } else {
            slot.episode.resetWithNextSeed();
        }
        slot.resetDue = false;
        return EpisodeStep{};
    });
}

void EpisodeBatch::step(std::span<const std::int64_t> actions, const BatchOutputs& out) {
    if (!slots_.front().episode.begun()) {
        throw std::logic_error("no episode has begun: call reset() before the first step");
    }
    forEach(out, [&](std::size_t i, Slot& slot) {
        EpisodeStep step;
        if (slot.resetDue) {
            slot.episode.resetWithNextSeed();
        } else {
            step = slot.episode.step(actions[i]);
        }
        slot.resetDue = step.terminated || step.truncated;
        return step;
    });
}

}  // namespace zemrak
