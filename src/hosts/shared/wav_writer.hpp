#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zemrak {

// A 16-bit mono PCM WAV stream, written as its samples come, in constant memory. Its length is
// known from the start, so that the header is right from its first byte, even on a pipe.
class WavWriter {
public:
    // The most samples a WAV file can hold: its size fields count bytes in 32 bits.
    static constexpr std::int64_t maxSamples = (0xFFFFFFFFLL - 36) / 2;

    // Writes the header of `sampleCount` samples to `out`, which is called `name` in errors.
    // Throws WriteError, also when that many samples do not fit in a WAV file.
    WavWriter(std::FILE* out, std::string name, std::int64_t sampleCount, int sampleRateHz);

    // Throws WriteError; std::logic_error for samples beyond the announced count.
    void write(std::span<const std::int16_t> samples);
    std::int64_t samplesLeft() const { return samplesLeft_; }

private:
    void writeBytes(const void* bytes, std::size_t size);

    std::FILE* out_;
    std::string name_;
    std::int64_t samplesLeft_;
};

}  // namespace zemrak
