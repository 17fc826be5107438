#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hosts/libretro/core_session.hpp"

namespace zemrak {

// The core's save states: binary, little-endian, of one size for each format version: a magic
// `ZEMRAKLR`, the format version, the size, the core's own part, the machine's save state, and
// a CRC-32 of all that comes before it.
inline constexpr std::uint32_t sessionStateVersion = 1;
std::size_t sessionStateBytes();

// False when the state does not fit the format: more tones waiting than it has room for, which
// no frame of the game starts.
bool encodeSessionState(const SessionState& state, std::span<std::uint8_t> out);
// Throws SaveStateError, saying what is wrong, for anything but a state of this version that
// came through whole.
SessionState decodeSessionState(std::span<const std::uint8_t> bytes);

}  // namespace zemrak
