/*
 * Runs many episodes side by side, one call at a time, with one task per episode on a thread pool.
 * The calling thread stores the arguments and starts the pool; each task steps or resets its own
 * episode, writes its observation straight into the output and leaves its other results in a
 * report. When the pool is done, the calling thread rethrows a failure or copies the reports into
 * the output arrays. Tasks take no locks, as each writes only entries of its own index.
 */
#include "hosts/python/episode_batch.hpp"

#include <algorithm>
#include <stdexcept>

namespace zemrak {

namespace {

// Compares where the spans point, not what they hold: a caller that refills the same buffer needs
// no update, since the stored span already sees the new values.
template <typename T>
bool sameSpan(std::span<const T> a, std::span<const T> b) {
    return a.data() == b.data() && a.size() == b.size();
}

}  // namespace

// Reports and failures get their full size here, one entry per episode, so tasks can fill them by
// index without the vectors ever growing.
EpisodeBatch::EpisodeBatch(int episodes, int threads, ObservationKind kind,
                           std::optional<long long> maxSteps)
    : kind_(kind),
      reports_(static_cast<std::size_t>(episodes)),
      failures_(static_cast<std::size_t>(episodes)),
      task_([this](std::size_t i) { runOne(i); }),
      pool_(threads, static_cast<std::size_t>(episodes)) {
    slots_.reserve(static_cast<std::size_t>(episodes));
    for (int i = 0; i < episodes; ++i) {
        slots_.emplace_back(maxSteps);
    }
}

EpisodeStep EpisodeBatch::stepOrReset(std::size_t i, Slot& slot) const {
    const CallArguments& arguments = arguments_;
    if (arguments.call == Call::reset) {
        // The seeds may be fewer than the episodes or have gaps; an episode without one goes on to
        // its next seed.
        if (i < arguments.seeds.size() && arguments.seeds[i]) {
            slot.episode.reset(*arguments.seeds[i]);
        } else {
            slot.episode.resetWithNextSeed();
        }
        slot.resetDue = false;
        return EpisodeStep{};
    }
    EpisodeStep step;
    // An episode that ended in the last call starts anew in this one, ignoring its action and
    // returning reward 0. After a wreck in call 7, call 8 gives the new flight's first frame and
    // call 9 is the first to use an action again.
    if (slot.resetDue) {
        slot.episode.resetWithNextSeed();
    } else {
        step = slot.episode.step(arguments.actions[i]);
    }
    slot.resetDue = step.terminated || step.truncated;
    return step;
}

// The observations are written where they are made: an episode's spans several lines, of
// which it shares only the first and last with its neighbours.
void EpisodeBatch::runOne(std::size_t i) {
    try {
        Slot& slot = slots_[i];
        const EpisodeStep step = stepOrReset(i, slot);
        const std::size_t observationSize = observationBytes(kind_);
        // Episode i owns the bytes from i times the size of one observation, so the slices never
        // overlap.
        slot.episode.observe(kind_,
                             {arguments_.out.observations + i * observationSize, observationSize});
        const Machine& machine = slot.episode.machine();
        reports_[i] = {step.reward,
                       machine.frame(),
                       machine.generatorState(),
                       machine.state().energy,
                       step.terminated,
                       step.truncated,
                       step.outcome};
    } catch (...) {
        // Kept for the calling thread instead of leaving the task, so the other episodes still
        // finish their call.
        failures_[i] = std::current_exception();
    }
}

void EpisodeBatch::run(const CallArguments& arguments) {
    // Written anew, the arguments would cost every thread a fetch of their line each call.
    if (arguments_.call != arguments.call || !sameSpan(arguments_.seeds, arguments.seeds) ||
        !sameSpan(arguments_.actions, arguments.actions) || arguments_.out != arguments.out) {
        arguments_ = arguments;
    }
    // The arguments must be in place before this, as the tasks read them from the member.
    pool_.run(task_);
    // Of several failures the one with the lowest index is thrown, whichever came first in time.
    // All are cleared before that, or the next call would report them again. The arrays below are
    // then not filled, though observations may already have been written.
    if (const auto failure =
            std::ranges::find_if(failures_, [](const auto& f) { return f != nullptr; });
        failure != failures_.end()) {
        const std::exception_ptr first = *failure;
        std::ranges::fill(failures_, nullptr);
        std::rethrow_exception(first);
    }
    const BatchOutputs& out = arguments.out;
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
    run({Call::reset, seeds, {}, out});
}

void EpisodeBatch::step(std::span<const std::uint8_t> actions, const BatchOutputs& out) {
    // A reset call covers every slot, so the first one answers for all. This needs a batch of at
    // least one episode.
    if (!slots_.front().episode.begun()) {
        throw std::logic_error("no episode has begun: call reset() before the first step");
    }
    run({Call::step, {}, actions, out});
}

}  // namespace zemrak
