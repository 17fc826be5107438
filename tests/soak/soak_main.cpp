// zemrak-soak [--frames N] [--seed S]
//
// Plays the game on the virtual host for at least N frames (default 1,000,000) in many runs with
// their own seeds and start times, some of them across midnight, checking every frame. Half the
// runs type random keystrokes; the other half are flown by a simple pilot with random keys
// mixed in, so that the ending is reached too. On a broken rule it prints the run's start time
// and saves its keys as a key script for zemrak-replay, and exits with status 1.

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "soak/checked_run.hpp"
#include "soak/pilot.hpp"
#include "soak/random_typing.hpp"

namespace {

using namespace zemrak;
using namespace zemrak::soak;

constexpr long long hundredthsPerDay = 24LL * 360000;
constexpr long long shortestRunFrames = 300;
constexpr long long longestRunFrames = 12000;
// From 23:58:30 on, this many frames (0.11 s each) are sure to pass midnight.
constexpr long long midnightRunStart = hundredthsPerDay - 9000;
constexpr long long midnightRunFrames = 1000;

struct Options {
    long long frames = 1'000'000;
    std::uint64_t seed = 1;
};

struct Totals {
    long long frames = 0;
    long long runs = 0;
    long long midnights = 0;
    std::array<long long, phaseCount> phaseFrames{};
    std::array<long long, phaseCount> phaseVisits{};
};

std::optional<long long> parseNumber(std::string_view text) {
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::optional<long long> value =
            i + 1 < argc ? parseNumber(argv[i + 1]) : std::nullopt;
        if (!value) {
            return std::nullopt;
        }
        if (name == "--frames") {
            options.frames = *value;
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint64_t>(*value);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// How one run is played, drawn from its own seed.
struct RunPlan {
    long long startHundredths;
    long long frames;
    bool piloted;
    double keysPerFrame;
};

RunPlan planRun(std::mt19937_64& random, long long framesLeft) {
    const auto between = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(random);
    };
    RunPlan plan{};
    if (between(0, 3) == 0) {
        plan.startHundredths = between(midnightRunStart, hundredthsPerDay - 1);
        plan.frames = between(midnightRunFrames, longestRunFrames);
    } else {
        plan.startHundredths = between(0, hundredthsPerDay - 1);
        plan.frames = between(shortestRunFrames, longestRunFrames);
    }
    plan.frames = std::min(plan.frames, std::max(framesLeft, 1LL));
    plan.piloted = between(0, 1) == 0;
    constexpr std::array busyness{0.02, 0.1, 0.3, 0.6, 0.9};
    plan.keysPerFrame =
        plan.piloted ? 0.03 : busyness[static_cast<std::size_t>(between(0, busyness.size() - 1))];
    return plan;
}

void count(Totals& totals, const GameState& s, std::optional<Phase>& previous) {
    const std::optional<Phase> phase = phaseOf(s);
    if (!phase) {
        return;  // the checks have already failed the run
    }
    const auto index = static_cast<std::size_t>(*phase);
    ++totals.phaseFrames[index];
    if (phase != previous) {
        ++totals.phaseVisits[index];
    }
    previous = phase;
}

void play(CheckedRun& run, const RunPlan& plan, std::uint64_t seed, Totals& totals) {
    RandomTyping typing(seed, plan.keysPerFrame);
    std::optional<Phase> previous;
    count(totals, run.state(), previous);
    const TimeUnits start = run.now();
    while (run.frames() < plan.frames) {
        std::vector<Keystroke> typed = typing.nextFrame();
        if (plan.piloted) {
            if (const std::optional<Keystroke> key = pilotKey(run.state())) {
                typed.push_back(*key);
            }
        }
        run.frame(typed);
        count(totals, run.state(), previous);
    }
    run.finish();
    totals.frames += run.frames();
    ++totals.runs;
    if ((run.now() / unitsPerTick) / ticksPerDay != (start / unitsPerTick) / ticksPerDay) {
        ++totals.midnights;
    }
}

// Plays one run; on a broken rule reports it and saves the run's keys for zemrak-replay.
bool playRun(const RunPlan& plan, const Options& options, std::uint64_t seed, Totals& totals) {
    const std::string run =
        "run " + std::to_string(totals.runs + 1) + " of seed " + std::to_string(options.seed);
    try {
        CheckedRun checked(plan.startHundredths);
        try {
            play(checked, plan, seed, totals);
        } catch (const RunFailure&) {
            const std::string path = "zemrak-soak-failure.keys";
            std::ofstream(path) << checked.keyScript();
            std::cerr << "zemrak-soak: " << run << ": its keys are in " << path << "\n";
            throw;
        }
    } catch (const RunFailure& failure) {
        std::cerr << "zemrak-soak: " << run << ": " << failure.what() << "\n";
        return false;
    }
    return true;
}

void printSummary(const Totals& totals, double seconds) {
    std::cout << "frames " << totals.frames << ", runs " << totals.runs << ", across midnight "
              << totals.midnights << ", " << seconds << " s, "
              << static_cast<long long>(static_cast<double>(totals.frames) / seconds)
              << " frames/s\n";
    for (std::size_t phase = 0; phase < phaseNames.size(); ++phase) {
        std::cout << "  " << phaseNames[phase] << ": " << totals.phaseVisits[phase] << " visits, "
                  << totals.phaseFrames[phase] << " frames\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: zemrak-soak [--frames N] [--seed S]\n";
        return 2;
    }
    std::mt19937_64 planner(options->seed);
    Totals totals;
    const auto began = std::chrono::steady_clock::now();
    while (totals.frames < options->frames) {
        const RunPlan plan = planRun(planner, options->frames - totals.frames);
        const std::uint64_t runSeed = planner();
        if (!playRun(plan, *options, runSeed, totals)) {
            return 1;
        }
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - began;
    printSummary(totals, seconds.count());
    return 0;
}
