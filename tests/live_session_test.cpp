// A live session on a simulated real clock, with keys pressed and held, frames slowed by their
// work and a stop of the whole machine, replays from its recording to the same trace, byte
// for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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
    // From `closeAt` on, the window has been closed.
    SimulatedHost(SimulatedClock& clock, std::vector<Happening> plan,
                  std::optional<std::int64_t> closeAt = std::nullopt)
        : LiveHost(clock), clock_(clock), plan_(std::move(plan)), closeAt_(closeAt) {}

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
        if (closeAt_ && *closeAt_ <= clock_.ns) {
            requestQuit();
        }
    }

    SimulatedClock& clock_;
    std::vector<Happening> plan_;
    std::size_t next_ = 0;
    std::optional<std::int64_t> closeAt_;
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
                           // The frame after the stop catches up with no keystroke to
                           // type: its line in the recording holds the catch-up alone.
                           {start + 5'000 * ms, stopFor(1'200 * ms)},
                           {start + 7'000 * ms, press(PcKey::up, upKey)},
                           {start + 7'010 * ms, release(upKey)},
                           {start + 7'020 * ms, press(PcKey::down, upKey)},
                           {start + 7'030 * ms, release(upKey)},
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
    const std::size_t lineStart = text.rfind('\n', catchUp) + 1;
    const std::string catchUpLine = text.substr(lineStart, text.find('\n', catchUp) - lineStart);
    EXPECT_EQ(catchUpLine.find(' '), catchUp - lineStart)
        << "the catch-up's frame has keystrokes: " << catchUpLine;
    EXPECT_EQ(catchUpLine.find(' ', catchUp - lineStart + 1), std::string::npos)
        << "the catch-up's frame has keystrokes: " << catchUpLine;

    const testing::TracedReplay replay = testing::tracedReplay(text, "session.keys");
    EXPECT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(replay.trace, liveTrace.text);
}

// A closed session's recording says how to replay it: with the frames its note names, the
// replay gives the live trace up to its exit sequence, which the closed game still ran.
TEST(LiveSession, AClosedSessionsRecordingNamesTheFramesThatReplayIt) {
    constexpr std::int64_t start = (9 * 3600 + 5 * 60) * 1'000 * ms;
    constexpr int enterKey = 1;
    SimulatedClock clock;
    clock.ns = start;
    SimulatedHost host(clock,
                       {
                           {start + 500 * ms, press(PcKey::enter, enterKey)},
                           {start + 550 * ms, release(enterKey)},
                       },
                       start + 2'000 * ms);
    Lines recordingLines;
    RecordingWriter recording({&recordingLines});
    host.record(recording, "zemrak test", "2026-03-04 09:05:00");
    Lines liveTrace;
    EXPECT_EQ(host.play(&liveTrace), LiveEnding::quitRequested);

    const std::string& text = recordingLines.text;
    const std::string withFrames = "its replay ends there with --frames ";
    const std::size_t note = text.find(withFrames);
    ASSERT_NE(note, std::string::npos) << text;
    const long long frames = std::stoll(text.substr(note + withFrames.size()));
    // Two seconds of frames of about a tenth of a second each.
    EXPECT_GE(frames, 15);
    const std::string& live = liveTrace.text;
    const std::string untilExit = live.substr(0, live.rfind("{\"exit\":true"));
    ASSERT_LT(untilExit.size(), live.size()) << "the live trace has no exit line";

    const testing::TracedReplay replay = testing::tracedReplay(text, "session.keys", frames);
    EXPECT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(replay.trace, untilExit);
}

// The report of a failure waits for a key typed while it is shown: neither a key typed before
// it came up nor the repeat of one held since then dismisses it.
TEST(LiveSession, TheFailureReportWaitsForAKeyTypedWhileItIsShown) {
    constexpr std::int64_t start = 15 * 3600 * 1'000 * ms;
    constexpr int upKey = 1;
    constexpr int rightKey = 2;
    constexpr int enterKey = 3;
    SimulatedClock clock;
    clock.ns = start;
    SimulatedHost host(clock, {
                                  {start + 100 * ms, press(PcKey::up, upKey)},
                                  {start + 150 * ms, release(upKey)},
                                  {start + 200 * ms, press(PcKey::right, rightKey)},
                                  {start + 5'000 * ms, press(PcKey::enter, enterKey)},
                              });
    // The right arrow has been held long enough to repeat when the report comes up.
    host.sleepFor(1'000 * ms);
    host.waitForAnyKey();
    EXPECT_GE(clock.ns, start + 5'000 * ms);
    EXPECT_LT(clock.ns, start + 7'000 * ms);
}

}  // namespace
}  // namespace zemrak
