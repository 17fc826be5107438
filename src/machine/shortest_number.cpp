/*
 * Finds the shortest decimal text for a floating-point number by printing it with more and more
 * digits until it reads back unchanged. Those digits are then laid out in fixed notation too, and
 * the shorter text is written without a terminating zero.
 */
#include "machine/shortest_number.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace zemrak {

namespace {

constexpr int room = 64;

// The unnamed parameter only selects the overload. Reading must round straight to the value's own
// type: "1e-01" equals 0.1f as a float, but not as a double.
float readBack(const char* text, float /*type*/) {
    return std::strtof(text, nullptr);
}
double readBack(const char* text, double /*type*/) {
    return std::strtod(text, nullptr);
}

template <typename Float>
char* shortest(char* first, Float value) {
    if (value == 0 || !std::isfinite(value)) {
        const char* special = std::isnan(value) ? "nan" : std::isinf(value) ? "inf" : "0";
        const std::string text = (std::signbit(value) ? "-" : "") + std::string(special);
        return std::copy(text.begin(), text.end(), first);
    }
    // The correctly rounded digits of each length in turn, until they read back.
    char scientific[room];
    // max_digits10 digits are enough for any finite value to read back, so the loop leaves a
    // matching text behind.
    for (int digits = 1; digits <= std::numeric_limits<Float>::max_digits10; ++digits) {
        std::snprintf(scientific, room, "%.*e", digits - 1, static_cast<double>(value));
        if (readBack(scientific, value) == value) {
            break;
        }
    }
    const char* text = scientific;
    std::string sign;
    if (*text == '-') {
        sign = "-";
        ++text;
    }
    const char* exponentMark = std::strchr(text, 'e');
    std::string significand(text, exponentMark);
    if (significand.size() > 1) {
        significand.erase(1, 1);  // the point
    }
    const int exponent = std::atoi(exponentMark + 1);
    const int count = static_cast<int>(significand.size());

    std::string fixed;
    // Whole numbers are printed afresh, as padding the short digits with zeros could give a
    // different number.
    if (exponent >= count - 1) {
        char whole[room + 320];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
        fixed = whole[0] == '-' ? whole + 1 : whole;
    } else if (exponent < 0) {
        // 0.05 is 5e-02, so one zero goes before the 5.
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significand;
    } else {
        fixed = significand.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                significand.substr(static_cast<std::size_t>(exponent) + 1);
    }
    const std::string scientificText(text);
    // Both texts lack the sign here. 0.0001 takes 6 characters against 5 for 1e-04, so scientific
    // wins.
    const std::string& chosen = fixed.size() <= scientificText.size() ? fixed : scientificText;
    const std::string result = sign + chosen;
    return std::copy(result.begin(), result.end(), first);
}

}  // namespace

char* writeShortest(char* first, float value) {
    return shortest(first, value);
}

char* writeShortest(char* first, double value) {
    return shortest(first, value);
}

}  // namespace zemrak
