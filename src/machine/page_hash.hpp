#pragma once

#include <cstdint>

#include "platform/display.hpp"
#include "platform/page.hpp"

namespace zemrak {

// 64-bit FNV-1a over the page's colour numbers, row by row, one byte per pixel: the same value
// as fnv1a64 over the page, found without walking the byte-serial chain, and reading only the
// parts that `lit` says may hold colours other than 0.
std::uint64_t pageHash(const Page& page, const LitParts& lit);

}  // namespace zemrak
