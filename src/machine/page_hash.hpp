#pragma once

#include <cstdint>

#include "platform/page.hpp"

namespace zemrak {

// 64-bit FNV-1a over the page's colour numbers, row by row, one byte per pixel: the same value
// as fnv1a64 over the page, found without walking the byte-serial chain.
std::uint64_t pageHash(const Page& page);

}  // namespace zemrak
