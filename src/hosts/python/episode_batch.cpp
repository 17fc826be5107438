#include "hosts/python/episode_batch.hpp"

#include <exception>
#include <functional>
#include <stdexcept>

namespace zemrak {

EpisodeBatch::EpisodeBatch(int episodes, int threads, ObservationKind kind,
                           std::optional<long long> maxSteps)
    : kind_(kind), pool_(threads) {
    slots_.reserve(static_cast<std::size_t>(episodes));
    for (int i = 0; i < episodes; ++i) {
        slots_.emplace_back(maxSteps);
    }
}

template <typename Work>
void EpisodeBatch::forEach(const BatchOutputs& out, Work&& work) {
    const std::size_t observationSize = observationBytes(kind_);
    std::vector<std::exception_ptr> failures(slots_.size());
    // Each thread writes the outputs of its own episodes, neighbours in the arrays: reading
    // them back from the episodes afterwards on one thread would cost a cache miss on another
    // core for every field.
    const std::function<void(std::size_t)> task = [&](std::size_t i) {
        try {
            Slot& slot = slots_[i];
            work(i, slot);
            slot.episode.observe(kind_, {out.observations + i * observationSize, observationSize});
            const EpisodeStep& result = slot.result;
            const Machine& machine = slot.episode.machine();
            out.rewards[i] = result.reward;
            out.terminated[i] = result.terminated;
            out.truncated[i] = result.truncated;
            out.outcomes[i] = result.outcome;
            out.frames[i] = machine.frame();
            out.energies[i] = machine.state().energy;
            out.generatorStates[i] = machine.generatorState();
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    pool_.run(slots_.size(), task);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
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
        slot.result = {};
    });
}

void EpisodeBatch::step(std::span<const std::int64_t> actions, const BatchOutputs& out) {
    if (!slots_.front().episode.begun()) {
        throw std::logic_error("no episode has begun: call reset() before the first step");
    }
    forEach(out, [&](std::size_t i, Slot& slot) {
        if (slot.resetDue) {
            slot.episode.resetWithNextSeed();
            slot.result = {};
        } else {
            slot.result = slot.episode.step(actions[i]);
        }
        slot.resetDue = slot.result.terminated || slot.result.truncated;
    });
}

}  // namespace zemrak
