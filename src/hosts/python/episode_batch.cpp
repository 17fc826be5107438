#include "hosts/python/episode_batch.hpp"

#include <exception>
#include <functional>
#include <stdexcept>

namespace zemrak {

EpisodeBatch::EpisodeBatch(int episodes, int threads, ObservationKind kind,
                           std::optional<long long> maxSteps)
    : kind_(kind), resetDue_(static_cast<std::size_t>(episodes), 0), pool_(threads) {
    episodes_.reserve(static_cast<std::size_t>(episodes));
    for (int i = 0; i < episodes; ++i) {
        episodes_.emplace_back(maxSteps);
    }
}

template <typename Work>
void EpisodeBatch::forEach(const BatchOutputs& out, Work&& work) {
    const std::size_t observationSize = observationBytes(kind_);
    std::vector<std::exception_ptr> failures(episodes_.size());
    const std::function<void(std::size_t)> task = [&](std::size_t i) {
        try {
            Episode& episode = episodes_[i];
            work(i, episode);
            episode.observe(kind_, {out.observations + i * observationSize, observationSize});
            const Machine& machine = episode.machine();
            out.frames[i] = machine.frame();
            out.energies[i] = machine.state().energy;
            out.generatorStates[i] = machine.generatorState();
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    pool_.run(episodes_.size(), task);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void EpisodeBatch::reset(std::span<const std::optional<std::uint64_t>> seeds,
                         const BatchOutputs& out) {
    forEach(out, [&](std::size_t i, Episode& episode) {
        if (i < seeds.size() && seeds[i]) {
            episode.reset(*seeds[i]);
        } else {
            episode.resetWithNextSeed();
        }
        resetDue_[i] = 0;
        out.rewards[i] = 0;
        out.terminated[i] = false;
        out.truncated[i] = false;
        out.outcomes[i] = Outcome::flight;
    });
}

void EpisodeBatch::step(std::span<const std::int64_t> actions, const BatchOutputs& out) {
    if (!episodes_.front().begun()) {
        throw std::logic_error("no episode has begun: call reset() before the first step");
    }
    forEach(out, [&](std::size_t i, Episode& episode) {
        EpisodeStep result;
        if (resetDue_[i] != 0) {
            episode.resetWithNextSeed();
        } else {
            result = episode.step(actions[i]);
        }
        resetDue_[i] = result.terminated || result.truncated;
        out.rewards[i] = result.reward;
        out.terminated[i] = result.terminated;
        out.truncated[i] = result.truncated;
        out.outcomes[i] = result.outcome;
    });
}

}  // namespace zemrak
