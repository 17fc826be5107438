#pragma once

#include <cstdint>
#include <span>

namespace zemrak {

// 64-bit FNV-1a over the bytes, one after another.
std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes);

}  // namespace zemrak
