#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.hpp"
#include "machine/trace.hpp"
#include "platform/clock.hpp"
#include "world/game.hpp"

namespace zemrak {
namespace {

std::string shortest(float value) {
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// The text of the field `name` within the line: from after its colon to the next comma.
std::string fieldText(const std::string& line, const std::string& name) {
    const std::size_t start = line.find("\"" + name + "\":") + name.size() + 3;
    return line.substr(start, line.find_first_of(",}", start) - start);
}

// Whole numbers take a short way to their digits; every value must still come out as the
// shortest form that reads back exactly, at the edges of that way and past them.
TEST(TraceLine, NumbersComeOutInTheirShortestForm) {
    Machine machine(startTimeUnits(12LL * 360000));
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 9999.0f, 10000.0f, -10000.0f, 99999.0f,
                           -99999.0f, 100000.0f, -100000.0f, 1e6f, 123456.0f, 16777216.0f, 99999.5f,
                           0.5f, -2.25f, 0.1f, 1e-7f, 3e38f, std::numeric_limits<float>::infinity(),
                           // Where adding 1.5 x 2^23 stops rounding to whole numbers, and past it.
                           4194303.5f, 4194304.0f, -4194304.0f, 4194305.0f, 8388608.0f, 12582912.0f,
                           -12582912.0f, 12582911.0f, 16777215.0f,
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float value : cases) {
        machine.game().state.shipX = value;
        const std::string line = frameTraceLine(1, machine.game(), {});
        EXPECT_EQ(fieldText(line, "shipX"), shortest(value)) << line;
    }
}

// Small whole numbers come from a table of their digits: every entry, its neighbours on either
// side, and the first numbers past the table on both signs.
TEST(TraceLine, WholeNumbersAroundTheTableComeOutInTheirShortestForm) {
    Machine machine(startTimeUnits(12LL * 360000));
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (int whole = -1001; whole <= 1001; ++whole) {
        const float value = static_cast<float>(whole);
        for (const float near :
             {std::nextafter(value, -infinity), value, std::nextafter(value, infinity)}) {
            machine.game().state.shipX = near;
            const std::string line = frameTraceLine(1, machine.game(), {});
            ASSERT_EQ(fieldText(line, "shipX"), shortest(near)) << line;
        }
    }
}

// Numbers of hundredths, such as the clock's readings, take a short way to their digits: every
// hundredth of a few ranges with the floats on either side of it, on both signs, must come out
// as the shortest form, whether that has two decimals, one, none or more.
TEST(TraceLine, NumbersOfHundredthsComeOutInTheirShortestForm) {
    Machine machine(startTimeUnits(12LL * 360000));
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Below a hundredth, around the clock's readings, and up to past the largest of five digits.
    const std::pair<long long, long long> hundredthRanges[] = {
        {0, 10000}, {4300000, 4310000}, {9999000, 10000100}};
    for (const auto& [first, last] : hundredthRanges) {
        for (long long hundredths = first; hundredths <= last; ++hundredths) {
            for (const float sign : {1.0f, -1.0f}) {
                const float value =
                    sign * static_cast<float>(static_cast<double>(hundredths) / 100.0);
                for (const float near :
                     {std::nextafter(value, -infinity), value, std::nextafter(value, infinity)}) {
                    machine.game().state.energy = near;
                    const std::string line = frameTraceLine(1, machine.game(), {});
                    ASSERT_EQ(fieldText(line, "energy"), shortest(near)) << line;
                }
            }
        }
    }
}

// A line is added after what the string holds; a string that held a longer line before is
// reused without a trace of it.
TEST(TraceLine, LinesAreAppendedAfterWhatTheStringHolds) {
    Machine machine(startTimeUnits(12LL * 360000));
    const std::vector<ToneStart> tones{{440, 0.5, 123, 16}};
    std::string out = "earlier line\n";
    appendFrameTraceLine(out, 7, machine.game(), tones);
    appendExitTraceLine(out, machine.game(), tones);
    const std::string exitLine = exitTraceLine(machine.game(), tones);
    EXPECT_EQ(out, "earlier line\n" + frameTraceLine(7, machine.game(), tones) + exitLine);
    EXPECT_EQ(exitLine.substr(0, 20), "{\"exit\":true,\"time\":");

    out.clear();
    appendExitTraceLine(out, machine.game(), {});
    EXPECT_EQ(out, exitTraceLine(machine.game(), {}));
}

// Tone durations are doubles; the frame and the time are whole numbers of any size.
TEST(TraceLine, TonesAndLongNumbers) {
    Machine machine(startTimeUnits(12LL * 360000));
    const std::vector<ToneStart> tones{{440, 0.5, 123, 16}, {100000, 1e5, 1LL << 40, 33}};
    const std::string line = frameTraceLine(1LL << 40, machine.game(), tones);
    EXPECT_EQ(line.substr(0, 23), "{\"frame\":1099511627776,");
    EXPECT_NE(line.find("\"tones\":[[440,0.5,123],[100000,1e+05,1099511627776]]"),
              std::string::npos)
        << line;
}

// A line with more tones than most is written the same, in room grown for it.
TEST(TraceLine, ManyTones) {
    Machine machine(startTimeUnits(12LL * 360000));
    std::vector<ToneStart> tones;
    std::string tonesText;
    for (int i = 0; i < 60; ++i) {
        tones.push_back({1000 + i, 0.5, 100000 + i, 16});
        tonesText += (i == 0 ? "[" : ",[") + std::to_string(1000 + i) + ",0.5," +
                     std::to_string(100000 + i) + "]";
    }
    std::string withoutTones = frameTraceLine(3, machine.game(), {});
    const std::string emptyTones = "\"tones\":[]";
    withoutTones.replace(withoutTones.find(emptyTones), emptyTones.size(),
                         "\"tones\":[" + tonesText + "]");
    std::string out = "earlier line\n";
    appendFrameTraceLine(out, 3, machine.game(), tones);
    EXPECT_EQ(out, "earlier line\n" + withoutTones);
}

}  // namespace
}  // namespace zemrak
