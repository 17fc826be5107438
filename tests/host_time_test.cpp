#include "platform/host_time.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock.hpp"
#include "platform/generator.hpp"
#include "platform/keyboard_buffer.hpp"

namespace zemrak {
namespace {

// A host whose time moves in waits and, as a live host's may when it is late, in key collection.
class LateHost final : public Host {
public:
    explicit LateHost(TimeUnits start) : now_(start) {}
    TimeUnits now() override { return now_; }
    void waitUntil(TimeUnits until) override { now_ = std::max(now_, until); }
    void collectKeys(KeyboardBuffer&) override { now_ += 45; }
    void showPage(const Page&) override {}
    void startTone(const ToneStart&) override {}

private:
    TimeUnits now_;
};

// The copy of the time, the clock reading and its seed word are the host's own.
void expectFollowsTheHost(const HostTime& time, Host& host) {
    EXPECT_EQ(time.now(), host.now());
    EXPECT_EQ(time.clock(), clockReading(host.now()));
    EXPECT_EQ(time.clockSeedWord(),
              Generator::seedWordOf(static_cast<double>(clockReading(host.now()))));
}

TEST(HostTime, FollowsTheHostThroughWaitsAndKeyCollection) {
    // 23:59:59.90, so that the time passes midnight on the way.
    LateHost host(startTimeUnits(8639990));
    HostTime time(host);
    expectFollowsTheHost(time, host);
    KeyboardBuffer keyboard;
    const TimeUnits waits[] = {5, 32, 33, 64, 1000};
    for (const TimeUnits wait : waits) {
        time.waitUntil(time.now() + wait);
        expectFollowsTheHost(time, host);
        time.collectKeys(keyboard);
        expectFollowsTheHost(time, host);
    }
}

}  // namespace
}  // namespace zemrak
