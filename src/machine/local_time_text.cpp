/*
 * Runs strftime on a 64-character buffer; text too long for it comes back empty, as strftime
 * returns 0.
 */
#include "machine/local_time_text.hpp"

#include <array>

namespace zemrak {

std::string formattedLocalTime(const char* format, const std::tm& localTime) {
    std::array<char, 64> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), format, &localTime);
    return std::string(text.data(), length);
}

}  // namespace zemrak
