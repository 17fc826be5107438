/*
 * Writes a WAV header in the constructor and the samples after it, turning each number into
 * little-endian bytes. The sample count given at the start fills both size fields, so the stream
 * is never sought back; samplesLeft_ counts down what is still owed, and the file matches its
 * header only once that reaches 0. The stream is neither flushed nor closed here.
 */
#include "hosts/shared/wav_writer.hpp"

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "hosts/shared/write_error.hpp"

namespace zemrak {

namespace {

constexpr std::uint32_t headerBytesAfterSize = 36;  // the header without "RIFF" and its size
constexpr std::uint16_t bytesPerSample = 2;
constexpr std::size_t headerBytes = 44;
constexpr std::size_t samplesPerWrite = 4096;

// RIFF numbers are little-endian whatever the machine is.
template <std::size_t size>
void putLittleEndian(unsigned char*& at, std::uint32_t value) {
    // Lowest byte first, moving `at` along: 0x1234 in two bytes becomes 34 12.
    for (std::size_t i = 0; i < size; ++i) {
        *at++ = static_cast<unsigned char>((value >> (8 * i)) & 0xFFU);
    }
}

void putTag(unsigned char*& at, std::string_view tag) {
    for (const char c : tag) {
        *at++ = static_cast<unsigned char>(c);
    }
}

}  // namespace

WavWriter::WavWriter(std::FILE* out, std::string name, std::int64_t sampleCount, int sampleRateHz)
    : out_(out), name_(std::move(name)), samplesLeft_(sampleCount) {
    // Checked before the narrowing below: at maxSamples, 2147483629, the samples take 4294967258
    // bytes and the RIFF size is 4294967294, which still fits in 32 bits.
    if (sampleCount < 0 || sampleCount > maxSamples) {
        throw WriteError(name_, "the sound would pass the 4 GiB a WAV file can hold");
    }
    const auto dataBytes = static_cast<std::uint32_t>(sampleCount * bytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRateHz);
    std::array<unsigned char, headerBytes> header{};
    unsigned char* at = header.data();
    putTag(at, "RIFF");
    putLittleEndian<4>(at, headerBytesAfterSize + dataBytes);
    putTag(at, "WAVE");
    putTag(at, "fmt ");
    putLittleEndian<4>(at, 16);  // the size of a PCM format block
    putLittleEndian<2>(at, 1);   // PCM
    putLittleEndian<2>(at, 1);   // mono
    putLittleEndian<4>(at, rate);
    putLittleEndian<4>(at, rate * bytesPerSample);  // bytes per second
    putLittleEndian<2>(at, bytesPerSample);         // bytes per frame
    putLittleEndian<2>(at, 8 * bytesPerSample);     // bits per sample
    putTag(at, "data");
    putLittleEndian<4>(at, dataBytes);
    writeBytes(header.data(), header.size());
}

void WavWriter::write(std::span<const std::int16_t> samples) {
    // Checked before the first byte goes out, so a refused call writes nothing and leaves
    // samplesLeft_ as it was.
    if (static_cast<std::int64_t>(samples.size()) > samplesLeft_) {
        throw std::logic_error("more samples than the WAV header announced");
    }
    samplesLeft_ -= static_cast<std::int64_t>(samples.size());
    std::array<unsigned char, samplesPerWrite * bytesPerSample> bytes{};
    while (!samples.empty()) {
        const std::span<const std::int16_t> part =
            samples.first(std::min(samples.size(), samplesPerWrite));
        unsigned char* at = bytes.data();
        for (const std::int16_t sample : part) {
            // The cast keeps the two's complement bits, so -2 is written as FE FF.
            putLittleEndian<2>(at, static_cast<std::uint16_t>(sample));
        }
        writeBytes(bytes.data(), part.size() * bytesPerSample);
        samples = samples.subspan(part.size());
    }
}

void WavWriter::writeBytes(const void* bytes, std::size_t size) {
    // A short count means failure. fwrite may buffer, so an error can surface in a later call or
    // when the stream is closed.
    if (std::fwrite(bytes, 1, size, out_) != size) {
        throw WriteError(name_, systemReason(errno));
    }
}

}  // namespace zemrak
