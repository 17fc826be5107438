#include "platform/speaker.hpp"

#include <gtest/gtest.h>

#include "machine/virtual_host.hpp"
#include "platform/fatal_error.hpp"
#include "platform/host_time.hpp"

namespace zemrak {
namespace {

TEST(Speaker, ToneLengthsAreSixteenAndThirtyThreeUnits) {
    EXPECT_EQ(Speaker::toneLengthUnits(0.5), 16);  // n = 11
    EXPECT_EQ(Speaker::toneLengthUnits(1.0), 33);  // n = 22
}

TEST(Speaker, WaitsOnlyForTheToneBefore) {
    VirtualHost host(1000);
    HostTime time(host);
    Speaker speaker;
    speaker.tone(time, 450, 0.5);
    EXPECT_EQ(host.now(), 1000) << "the first tone returns at once";
    speaker.tone(time, 350, 0.5);
    EXPECT_EQ(host.now(), 1016);
    speaker.tone(time, 50, 1.0);
    EXPECT_EQ(host.now(), 1032);
    time.waitUntil(1100);  // long after the last tone ended
    speaker.tone(time, 100, 0.5);
    EXPECT_EQ(host.now(), 1100);
    const std::vector<ToneStart> expected{
        {450, 0.5, 1000, 16}, {350, 0.5, 1016, 16}, {50, 1.0, 1032, 33}, {100, 0.5, 1100, 16}};
    EXPECT_EQ(host.takeTones(), expected);
    EXPECT_EQ(speaker.toneEnd(), 1116);
}

TEST(Speaker, RefusesFrequenciesOutsideTheSpeakersRange) {
    VirtualHost host(0);
    HostTime time(host);
    Speaker speaker;
    EXPECT_THROW(speaker.tone(time, 36, 0.5), FatalError);
    EXPECT_THROW(speaker.tone(time, 32768, 0.5), FatalError);
    EXPECT_TRUE(host.takeTones().empty());
    EXPECT_NO_THROW(speaker.tone(time, 37, 0.5));
    EXPECT_NO_THROW(speaker.tone(time, 32767, 0.5));
}

}  // namespace
}  // namespace zemrak
