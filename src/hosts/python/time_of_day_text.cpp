/*
 * Converts times of day between text and hundredths of a second since midnight. Reading checks the
 * shape of the whole text first, so that the digits can then be picked from fixed positions, and
 * the range of each part after that. Writing gives the long form, so "12:00:00" comes back as
 * "12:00:00.00".
 */
#include "hosts/python/time_of_day_text.hpp"

#include <array>
#include <stdexcept>

namespace zemrak {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The two digits at `at`, at most `highest`.
long long twoDigits(std::string_view text, std::size_t at, long long highest) {
    const long long value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    if (value > highest) {
        throw std::invalid_argument("the time of day '" + std::string(text) +
                                    "' is out of range (00:00:00 to 23:59:59.99)");
    }
    return value;
}

}  // namespace

long long readTimeOfDay(std::string_view text) {
    // Positions of the digits of HH:MM:SS.hh; the separators stand between them.
    constexpr std::string_view shape = "00:00:00.00";
    // The length is tested first because the loop indexes the shape by the text's positions. With
    // 8 characters it ends before the '.', so the short form needs no shape of its own.
    const bool wellFormed = (text.size() == 8 || text.size() == shape.size()) && [&] {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (shape[i] == '0' ? !isDigit(text[i]) : text[i] != shape[i]) {
                return false;
            }
        }
        return true;
    }();
    if (!wellFormed) {
        throw std::invalid_argument("the time of day must read HH:MM:SS or HH:MM:SS.hh, not '" +
                                    std::string(text.substr(0, 40)) + "'");
    }
    const long long hours = twoDigits(text, 0, 23);
    const long long minutes = twoDigits(text, 3, 59);
    const long long seconds = twoDigits(text, 6, 59);
    const long long hundredths = text.size() == 8 ? 0 : twoDigits(text, 9, 99);
    // 01:02:03.04 is 62 minutes, then 3723 seconds, then 372304 hundredths.
    return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

std::string timeOfDayText(long long hundredths) {
    // The reverse: 372304 gives 1, 62 % 60 = 2, 3723 % 60 = 3 and 4.
    const std::array<long long, 4> parts{hundredths / 360000, hundredths / 6000 % 60,
                                         hundredths / 100 % 60, hundredths % 100};
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += i == 0 ? "" : i == 3 ? "." : ":";
        text += static_cast<char>('0' + parts[i] / 10);
        text += static_cast<char>('0' + parts[i] % 10);
    }
    return text;
}

}  // namespace zemrak
