#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/host.hpp"
#include "platform/time_units.hpp"

namespace zemrak {

// A tone on a sample grid: it sounds from `startSample` up to, not including, `endSample`.
struct SampledTone {
    int frequencyHz = 0;
    std::int64_t startSample = 0;
    std::int64_t endSample = 0;

    bool operator==(const SampledTone&) const = default;
};

// The first sample at or after a time, counting sample 0 at time 0: sample n sounds at
// n / sampleRateHz seconds.
std::int64_t sampleIndexAt(TimeUnits time, int sampleRateHz);

// The samples whose instants fall inside the tone's span.
SampledTone sampledTone(const ToneStart& tone, int sampleRateHz);

// The PC speaker as heard through a small loudspeaker: each tone is a square wave whose steps
// are band-limited, so that nothing folds back from above half the sample rate, shaped by a
// gentle cut below about 120 Hz and a roll-off above about 4 kHz, like a small cone. Silence
// between tones.
class ToneSynth {
public:
    // Everything that decides the samples still to come: the tones waiting or sounding, the
    // steps placed ahead, and the speaker's filters. A host that saves its session keeps it, and
    // a synthesiser at the same rate that resumes from it renders the very same samples.
    struct Progress {
        std::vector<SampledTone> tones;
        std::int64_t toneSteps = 0;
        double toneLevel = 0.0;
        std::int64_t lastEnd = 0;
        std::int64_t position = 0;
        std::vector<double> pendingChanges;
        double level = 0.0;
        std::array<double, 6> speaker{};

        bool operator==(const Progress&) const = default;
    };
    // The most steps placed ahead that a progress can hold.
    static const std::size_t maxPendingChanges;

    explicit ToneSynth(int sampleRateHz);

    // Tones come in the order they were started. A tone that would begin before the end of the
    // one before it, or before the next sample to render, begins there instead and keeps its
    // length: late is better than cut short.
    void add(const SampledTone& tone);
    // Renders the next out.size() samples, from position() on.
    void render(std::span<std::int16_t> out);

    std::int64_t position() const { return position_; }
    // The sample right after the last tone added; 0 before the first.
    std::int64_t tonesEnd() const { return lastEnd_; }
    // True while a tone added waits or sounds. The band-limited edge of the last step and the
    // speaker's decay still take a few milliseconds after it.
    bool busy() const { return !tones_.empty(); }

    Progress progress() const;
    // Goes on from a progress; false, changing nothing, for one that no synthesiser at this rate
    // could have made.
    bool resume(const Progress& progress);

private:
    void renderBlock(std::span<std::int16_t> out);
    void addStep(std::int64_t sample, double fraction, double change);
    void addStepsBefore(std::int64_t endSample);
    bool reachable(const Progress& progress) const;
    double speaker(double level);

    int sampleRateHz_;
    std::vector<double> stepKernels_;  // one band-limited impulse per step phase
    std::deque<SampledTone> tones_;
    std::int64_t toneSteps_ = 0;  // steps of the front tone already placed, its start included
    double toneLevel_ = 0.0;
    std::int64_t lastEnd_ = 0;
    std::int64_t position_ = 0;
    // Changes of level still to come, index 0 being the sample at position_.
    std::vector<double> pendingChanges_;
    double level_ = 0.0;

    // The speaker: a first-order high-pass, then a second-order low-pass.
    double highPassGain_;
    double highPassIn_ = 0.0;
    double highPassOut_ = 0.0;
    double lowB0_, lowB1_, lowB2_, lowA1_, lowA2_;
    double lowIn1_ = 0.0, lowIn2_ = 0.0, lowOut1_ = 0.0, lowOut2_ = 0.0;
};

}  // namespace zemrak
