// The machine on a live host's real clock: it starts at the real time of day, each frame runs
// when the real clock reaches its start and shows its page when it reaches the page's time,
// and a frame that finds the real clock more than a tick ahead starts there instead.
#include "machine/live_host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/recording_writer.hpp"

namespace zemrak {
namespace {

constexpr TimeUnits noonUnits = 25'168'928;  // the first tick of 12:00:00

class FakeReal final : public RealClock {
public:
    explicit FakeReal(std::int64_t ns) : ns(ns) {}
    std::int64_t nanosecondsSinceMidnight() const override { return ns; }
    std::int64_t ns;
};

class Lines final : public LineSink {
public:
    void writeLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// A host whose sleeps end a millisecond early `earlyWakes` times (an event woke them), and
// whose frames take `workNs` of real time before they collect their keys; it asks to end
// after `frames` frames.
class FakeHost final : public LiveHost {
public:
    FakeHost(FakeReal& real, int frames) : LiveHost(real), real_(real), frames_(frames) {}

    void sleepUntil(std::int64_t target) override {
        real_.ns = std::max(real_.ns, earlyWakes > 0 ? target - 1'000'000 : target);
        earlyWakes = std::max(earlyWakes - 1, 0);
        ++sleeps;
    }
    void showPage(const Page&) override {
        shownAtReal.push_back(real_.ns);
        if (static_cast<int>(shownAtReal.size()) == frames_) {
            requestQuit();
        }
    }

    int earlyWakes = 0;
    int sleeps = 0;
    std::vector<std::int64_t> workNs;  // by frame, from frame 1
    std::vector<std::int64_t> collectedAtReal;
    std::vector<std::int64_t> shownAtReal;

private:
    void handlePendingEvents() override {
        const std::size_t frame = collectedAtReal.size();
        if (frame < workNs.size()) {
            real_.ns += workNs[frame];
        }
        collectedAtReal.push_back(real_.ns);
    }
    void playTone(const ToneStart&) override {}

    FakeReal& real_;
    int frames_;
};

TEST(LiveHost, StartsAtTheRealTimeOfDayRoundedDownToAUnit) {
    FakeReal justReached(nanosecondsToReach(noonUnits + 7));
    EXPECT_EQ(FakeHost(justReached, 1).machine().now(), noonUnits + 7);
    FakeReal justBefore(nanosecondsToReach(noonUnits + 8) - 1);
    EXPECT_EQ(FakeHost(justBefore, 1).machine().now(), noonUnits + 7);
}

TEST(LiveHost, RunsEachFrameAndShowsItsPageOnlyOnceTheRealClockGetsThere) {
    FakeReal real(nanosecondsToReach(noonUnits));
    FakeHost host(real, 5);
    host.earlyWakes = 3;
    std::vector<TimeUnits> starts{noonUnits};
    std::vector<TimeUnits> shown;
    host.play(nullptr, [&](const Machine& machine) {
        shown.push_back(*machine.lastStep().shownAt);
        starts.push_back(machine.now());
    });
    ASSERT_EQ(host.shownAtReal.size(), 5U);
    for (std::size_t frame = 0; frame < 5; ++frame) {
        EXPECT_GE(host.collectedAtReal[frame], nanosecondsToReach(starts[frame])) << frame;
        EXPECT_GE(host.shownAtReal[frame], nanosecondsToReach(shown[frame])) << frame;
        // Sleeps end at their targets: nothing is shown later than its time.
        EXPECT_LT(host.shownAtReal[frame], nanosecondsToReach(shown[frame] + 1)) << frame;
    }
    EXPECT_GT(host.sleeps, 5);
}

TEST(LiveHost, CatchesUpOnlyWhenTheRealClockIsMoreThanATickAhead) {
    FakeReal real(nanosecondsToReach(noonUnits));
    FakeHost host(real, 4);
    Lines lines;
    RecordingWriter recording({&lines});
    host.record(recording, "zemrak test", "2027-01-01 12:00:00");
    // Frame 2 starts a tick late and frame 3 a tick and a unit late.
    std::vector<TimeUnits> ends;
    host.workNs = {0, 0, 0, 0};
    host.play(nullptr, [&](const Machine& machine) {
        ends.push_back(machine.now());
        const std::size_t frame = ends.size();
        if (frame == 1 || frame == 2) {
            const TimeUnits late = machine.now() + (frame == 1 ? 32 : 33);
            host.workNs[frame] = nanosecondsToReach(late) - nanosecondsToReach(machine.now());
        }
    });
    std::vector<std::string> atLines;
    for (const std::string& line : lines.lines) {
        if (line.find(" at:") != std::string::npos) {
            atLines.push_back(line);
        }
    }
    ASSERT_EQ(atLines.size(), 2U);  // the start, and frame 3's
    EXPECT_EQ(atLines[0], "0 at:" + std::to_string(noonUnits));
    EXPECT_EQ(atLines[1].rfind("3 at:" + std::to_string(ends[1] + 33), 0), 0U) << atLines[1];
}

}  // namespace
}  // namespace zemrak
