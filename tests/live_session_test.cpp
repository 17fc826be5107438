// A live session on a simulated real clock, with keys pressed and held, frames slowed by their
// work and a stop of the whole machine, replays from its recording to the same trace, byte
// for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/shared/time_of_day.hpp"
#include "machine/key_script.hpp"
#include "machine/live_host.hpp"
#include "machine/recording_writer.hpp"
#include "traced_replay.hpp"
#include "world/game.hpp"

namespace zemrak {
namespace {

constexpr std::int64_t ms = 1'000'000;

class Lines final : public LineSink {
public:
    void writeLine(std::string_view line) override {
        text += line;
        text += '\n';
    }
    std::string text;
};

class SimulatedClock final : public RealClock {
public:
    std::int64_t nanosecondsSinceMidnight() const override { return ns; }
    std::int64_t ns = 0;
};

// What happens on the simulated machine, at a moment of its real clock.
struct Happening {
    std::int64_t at;
    std::function<void(LiveKeyboard&, LiveKeyboard::Time, SimulatedClock&)> act;
};

// A live host whose real clock moves as a machine's would: a sleep overshoots its target a
// little, every frame's work takes its time, and what is planned happens when its moment
// has come.
class SimulatedHost final : public LiveHost {
public:
    SimulatedHost(SimulatedClock& clock, std::vector<Happening> plan)
        : LiveHost(clock), clock_(clock), plan_(std::move(plan)) {}

    void sleepUntil(std::int64_t target) override {
        clock_.ns = std::max(clock_.ns, target) + 300'000;
        happen();
    }
    void showPage(const Page&) override {}

private:
    void handlePendingEvents() override {
        clock_.ns += 2 * ms;  // the frame before took this long to compute and draw
        happen();
    }
    void playTone(const ToneStart&) override {}
    void happen() {
        while (next_ < plan_.size() && plan_[next_].at <= clock_.ns) {
            plan_[next_++].act(keyboard(), keyTime(), clock_);
        }
    }

    SimulatedClock& clock_;
    std::vector<Happening> plan_;
    std::size_t next_ = 0;
};

std::function<void(LiveKeyboard&, LiveKeyboard::Time, SimulatedClock&)> press(PcKey key, int id) {
    return [key, id](LiveKeyboard& keyboard, LiveKeyboard::Time now, SimulatedClock&) {
        keyboard.press(id, KeyPress{key}, now);
    };
}
std::function<void(LiveKeyboard&, LiveKeyboard::Time, SimulatedClock&)> release(int id) {
    return [id](LiveKeyboard& keyboard, LiveKeyboard::Time now, SimulatedClock&) {
        keyboard.release(id, now);
    };
}
std::function<void(LiveKeyboard&, LiveKeyboard::Time, SimulatedClock&)> stopFor(
    std::int64_t nanoseconds) {
    return [nanoseconds](LiveKeyboard&, LiveKeyboard::Time, SimulatedClock& clock) {
        clock.ns += nanoseconds;
    };
}

TEST(LiveSession, ReplaysFromItsRecordingToTheSameTrace) {
    constexpr std::int64_t start = (12 * 3600 + 34 * 60) * 1'000 * ms + 123'456'789;
    constexpr int enterKey = 1;
    constexpr int rightKey = 2;
    constexpr int upKey = 3;
    constexpr int escKey = 4;
    SimulatedClock clock;
    clock.ns = start;
    SimulatedHost host(clock,
                       {
                           {start + 1'000 * ms, press(PcKey::enter, enterKey)},
                           {start + 1'050 * ms, release(enterKey)},
                           {start + 2'000 * ms, press(PcKey::right, rightKey)},  // held: it repeats
                           {start + 3'500 * ms, release(rightKey)},
                           {start + 4'000 * ms, press(PcKey::up, upKey)},
                           {start + 4'010 * ms, release(upKey)},
                           {start + 5'000 * ms, stopFor(1'200 * ms)},
                           {start + 6'000 * ms, press(PcKey::up, upKey)},
                           {start + 6'010 * ms, release(upKey)},
                           {start + 6'020 * ms, press(PcKey::down, upKey)},
                           {start + 6'030 * ms, release(upKey)},
                           {start + 8'000 * ms, press(PcKey::escape, escKey)},
                           {start + 8'050 * ms, release(escKey)},
                       });
    Lines recordingLines;
    RecordingWriter recording({&recordingLines});
    host.record(recording, "zemrak test", "2026-03-04 12:34:00");
    Lines liveTrace;
    EXPECT_EQ(host.play(&liveTrace), LiveEnding::escape);

    // The recording starts where the session did, and the stop moved the time on once, to
    // where the real clock was after it.
    const std::string& text = recordingLines.text;
    const std::string startLine = "\n0 at:" + std::to_string(unitsAfterNanoseconds(start)) + "\n";
    const std::size_t startAt = text.find(startLine);
    ASSERT_NE(startAt, std::string::npos) << text;
    const std::size_t catchUp = text.find(" at:", startAt + startLine.size());
    ASSERT_NE(catchUp, std::string::npos) << "no catch-up after the stop:\n" << text;
    EXPECT_GE(std::stoll(text.substr(catchUp + 4)), unitsAfterNanoseconds(start + 6'200 * ms));
    EXPECT_EQ(text.find(" at:", catchUp + 1), std::string::npos) << text;

    const testing::TracedReplay replay =
        testing::tracedReplay(text, "session.keys");
    EXPECT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(replay.trace, liveTrace.text);
}

}  // namespace
}  // namespace zemrak
