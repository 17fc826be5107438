#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "machine/replay_session.hpp"
#include "machine/trace.hpp"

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
    ReplaySession session(12LL * 360000, KeyScript{});
    session.startUp();
    session.host().takeTones();
    const float cases[] = {0.0f,      -0.0f,       1.0f,
                           -1.0f,     9999.0f,     10000.0f,
                           -10000.0f, 99999.0f,    -99999.0f,
                           100000.0f, -100000.0f,  1e6f,
                           123456.0f, 16777216.0f, 99999.5f,
                           0.5f,      -2.25f,      0.1f,
                           1e-7f,     3e38f,       std::numeric_limits<float>::infinity()};
    for (const float value : cases) {
        session.state().shipX = value;
        const std::string line = frameTraceLine(1, session.game(), {});
        EXPECT_EQ(fieldText(line, "shipX"), shortest(value)) << line;
    }
}

// Tone durations are doubles; the frame and the time are whole numbers of any size.
TEST(TraceLine, TonesAndLongNumbers) {
    ReplaySession session(12LL * 360000, KeyScript{});
    session.startUp();
    session.host().takeTones();
    const std::vector<ToneStart> tones{{440, 0.5, 123, 16}, {100000, 1e5, 1LL << 40, 33}};
    const std::string line = frameTraceLine(1LL << 40, session.game(), tones);
    EXPECT_EQ(line.substr(0, 23), "{\"frame\":1099511627776,");
    EXPECT_NE(line.find("\"tones\":[[440,0.5,123],[100000,1e+05,1099511627776]]"),
              std::string::npos)
        << line;
}

}  // namespace
}  // namespace zemrak
