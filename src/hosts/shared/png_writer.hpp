#pragma once

#include <filesystem>

#include "hosts/shared/staged_file.hpp"
#include "platform/page.hpp"

namespace zemrak {

inline constexpr int maxPngScale = 100;

// Writes the page as an 8-bit palette PNG whose palette is the EGA palette, so that a pixel's
// palette index is its colour number. Each pixel becomes a block of scaleX by scaleY pixels.
// Throws WriteError naming the file's final path when it cannot be written, and
// std::invalid_argument for a scale outside 1..maxPngScale or a colour above 15.
void encodePagePng(StagedFile& file, const Page& page, int scaleX = 1, int scaleY = 1);

// The same into the file at `path`, which appears there only once it is complete.
void writePagePng(const std::filesystem::path& path, const Page& page, int scaleX = 1,
                  int scaleY = 1);

}  // namespace zemrak
