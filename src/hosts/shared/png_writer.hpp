#pragma once

#include <string>

#include "platform/page.hpp"

namespace zemrak {

inline constexpr int maxPngScale = 100;

// Writes the page as an 8-bit palette PNG whose palette is the EGA palette, so that a pixel's
// palette index is its colour number. Each pixel becomes a block of scaleX by scaleY pixels.
// Throws std::runtime_error naming the path when the file cannot be written (a partial file may
// remain), and std::invalid_argument for a scale outside 1..maxPngScale or a colour above 15.
void writePagePng(const std::string& path, const Page& page, int scaleX = 1, int scaleY = 1);

}  // namespace zemrak
