#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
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
    const float cases[] = {0.0f,      -0.0f,       1.0f,
                           -1.0f,     9999.0f,     10000.0f,
                           -10000.0f, 99999.0f,    -99999.0f,
                           100000.0f, -100000.0f,  1e6f,
                           123456.0f, 16777216.0f, 99999.5f,
                           0.5f,      -2.25f,      0.1f,
                           1e-7f,     3e38f,       std::numeric_limits<float>::infinity()};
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

}  // namespace
}  // namespace zemrak
