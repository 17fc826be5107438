#include "hosts/shared/wav_writer.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zemrak {

namespace {

constexpr std::uint32_t headerBytesAfterSize = 36;  // the header without "RIFF" and its size
constexpr std::uint16_t bytesPerSample = 2;

// RIFF numbers are little-endian whatever the machine is.
void appendLittleEndian(std::vector<char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

void appendTag(std::vector<char>& bytes, std::string_view tag) {
    bytes.insert(bytes.end(), tag.begin(), tag.end());
}

}  // namespace

void writeWav(const std::string& path, std::span<const std::int16_t> samples, int sampleRateHz) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRateHz);

    std::vector<char> bytes;
    bytes.reserve(headerBytesAfterSize + 8 + dataBytes);
    appendTag(bytes, "RIFF");
    appendLittleEndian(bytes, headerBytesAfterSize + dataBytes, 4);
    appendTag(bytes, "WAVE");
    appendTag(bytes, "fmt ");
    appendLittleEndian(bytes, 16, 4);  // the size of a PCM format block
    appendLittleEndian(bytes, 1, 2);   // PCM
    appendLittleEndian(bytes, 1, 2);   // mono
    appendLittleEndian(bytes, rate, 4);
    appendLittleEndian(bytes, rate * bytesPerSample, 4);  // bytes per second
    appendLittleEndian(bytes, bytesPerSample, 2);         // bytes per frame
    appendLittleEndian(bytes, 8 * bytesPerSample, 2);     // bits per sample
    appendTag(bytes, "data");
    appendLittleEndian(bytes, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        appendLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }

    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
    }
    if (!file) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "write failed";
        throw std::runtime_error("cannot write WAV " + path + ": " + reason);
    }
}

}  // namespace zemrak
