#pragma once

#include <ctime>
#include <string>

namespace zemrak {

// A local time as strftime's `format` writes it, up to 63 characters.
std::string formattedLocalTime(const char* format, const std::tm& localTime);

}  // namespace zemrak
