#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zemrak {

// Writes the samples as a 16-bit mono PCM WAV file. Throws std::runtime_error naming the path
// when the file cannot be written (a partial file may remain).
void writeWav(const std::string& path, std::span<const std::int16_t> samples, int sampleRateHz);

}  // namespace zemrak
