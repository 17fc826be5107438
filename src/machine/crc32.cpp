#include "machine/crc32.hpp"

#include <array>

namespace zemrak {

namespace {

constexpr std::uint32_t reflectedPolynomial = 0xEDB88320U;

// Slicing by eight: a save state is over a hundred kilobytes, and run-ahead and searches save
// and load one every frame, so a byte at a time would be most of their cost.
constexpr std::array<std::array<std::uint32_t, 256>, 8> tables = [] {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1U) != 0 ? (value >> 1) ^ reflectedPolynomial : value >> 1;
        }
        t[0][byte] = value;
    }
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        for (std::size_t slice = 1; slice < t.size(); ++slice) {
            const std::uint32_t previous = t[slice - 1][byte];
            t[slice][byte] = (previous >> 8) ^ t[0][previous & 0xFFU];
        }
    }
    return t;
}();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) |
               static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[i + 3]) << 24;
        crc = tables[3][crc & 0xFFU] ^ tables[2][(crc >> 8) & 0xFFU] ^
              tables[1][(crc >> 16) & 0xFFU] ^ tables[0][crc >> 24];
    }
    for (; i < bytes.size(); ++i) {
        crc = (crc >> 8) ^ tables[0][(crc ^ bytes[i]) & 0xFFU];
    }
    return crc ^ 0xFFFFFFFFU;
}

}  // namespace zemrak
