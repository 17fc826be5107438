#include "hosts/replay/run_sound.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zemrak {
namespace {

constexpr int rate = RunSound::sampleRateHz;

// The samples of a WAV stream written into memory, its 44-byte header skipped.
std::vector<std::int16_t> samplesOf(char* bytes, std::size_t size) {
    std::vector<std::int16_t> samples((size - 44) / 2);
    std::memcpy(samples.data(), bytes + 44, samples.size() * 2);
    std::free(bytes);
    return samples;
}

// The sound is made as the run goes, a frame at a time; it must be the sound of the whole run
// made at once, however the frames cut it, also when a tone starts right at a cut.
TEST(RunSound, SoundsAsIfMadeInOneGo) {
    constexpr TimeUnits start = 1000;
    const std::vector<ToneStart> first{{450, 0.5, start, 16}, {350, 0.5, start + 16, 16}};
    const std::vector<ToneStart> second{{900, 1.0, start + 200, 33}};
    const std::vector<ToneStart> third{{120, 1.0, start + 233, 33}};
    const TimeUnits end = start + 400;
    const std::int64_t samples = RunSound::samplesFor(start, end);
    EXPECT_EQ(samples, sampleIndexAt(400, rate) + rate / 10);

    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&bytes, &size);
    RunSound sound(start, samples, out, "memory");
    sound.play(first, start + 32);
    sound.play({}, start + 100);
    sound.play(second, start + 233);
    sound.play(third, start + 300);
    sound.finish();
    std::fclose(out);
    const std::vector<std::int16_t> streamed = samplesOf(bytes, size);

    ToneSynth synth(rate);
    for (const std::vector<ToneStart>* tones : {&first, &second, &third}) {
        for (ToneStart tone : *tones) {
            tone.start -= start;
            synth.add(sampledTone(tone, rate));
        }
    }
    std::vector<std::int16_t> whole(static_cast<std::size_t>(samples));
    synth.render(whole);
    EXPECT_EQ(streamed, whole);
}

}  // namespace
}  // namespace zemrak
