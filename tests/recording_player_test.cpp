// Watching a recording: a seek lands on the very frame that playing through shows, whichever
// way it goes, and the recording's end is known before it comes.
#include "machine/recording_player.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/trace.hpp"

namespace zemrak {
namespace {

// A flight with steering, a stop that moved the session's time on, and Esc.
constexpr std::string_view session =
    "0 at:30000001\n"
    "5 enter\n"
    "40 right right\n"
    "60 at:30020000 up\n"
    "80 down\n"
    "200 esc\n";

// Ten seconds of the game's time, in units of 1/32 tick.
constexpr TimeUnits tenSeconds = 10 * 1193180 * 32 / 65536;

struct PlayedThrough {
    std::vector<std::string> lines;  // the trace line of each frame, from frame 1
    std::vector<TimeUnits> shownAt;
    std::vector<std::vector<ToneStart>> tones;
};

// A player that has looked ahead to the recording's end.
RecordingPlayer lookedThrough(std::string_view recording) {
    RecordingPlayer player(parseKeyScript(recording));
    while (!player.lookAhead(1000)) {
    }
    return player;
}

PlayedThrough playThrough(RecordingPlayer& player) {
    PlayedThrough played;
    while (player.frame() < player.lastFrame()) {
        const PlayedFrame frame = player.playNext();
        played.shownAt.push_back(frame.shownAt.value_or(-1));
        played.lines.push_back(frameTraceLine(player.frame(), player.game(), frame.tones));
        played.tones.push_back(frame.tones);
    }
    return played;
}

TEST(RecordingPlayer, ASeekLandsOnTheFramePlayingThroughShows) {
    RecordingPlayer player = lookedThrough(session);
    ASSERT_EQ(player.lastFrame(), 200);
    const PlayedThrough through = playThrough(player);

    // Back, forward, to the very start and to the end.
    for (const long long frame : {150LL, 30LL, 170LL, 60LL, 59LL, 0LL, 200LL, 1LL}) {
        player.seek(frame);
        ASSERT_EQ(player.frame(), frame);
        if (frame > 0) {
            // A seek sounds nothing; the frame's own tones complete its line.
            const auto index = static_cast<std::size_t>(frame - 1);
            EXPECT_EQ(frameTraceLine(frame, player.game(), through.tones[index]),
                      through.lines[index])
                << "frame " << frame;
        }
        if (frame < player.lastFrame()) {
            const PlayedFrame next = player.playNext();
            EXPECT_EQ(frameTraceLine(frame + 1, player.game(), next.tones),
                      through.lines[static_cast<std::size_t>(frame)])
                << "after a seek to " << frame;
        }
    }
}

TEST(RecordingPlayer, TenSecondsOnIsTheFrameOnTheScreenTenSecondsLater) {
    RecordingPlayer player = lookedThrough(session);
    const PlayedThrough through = playThrough(player);
    for (std::size_t frame = 1; frame <= through.shownAt.size(); ++frame) {
        ASSERT_EQ(player.frameAt(through.shownAt[frame - 1]), static_cast<long long>(frame));
        ASSERT_EQ(player.frameAt(through.shownAt[frame - 1] - 1),
                  static_cast<long long>(frame) - 1);
    }
    const TimeUnits target = through.shownAt[49] + tenSeconds;
    const long long later = player.frameAt(target);
    EXPECT_LE(through.shownAt[static_cast<std::size_t>(later - 1)], target);
    EXPECT_GT(through.shownAt[static_cast<std::size_t>(later)], target);
    // The stop before frame 60 took the session's time on by more than ten seconds.
    EXPECT_EQ(player.frameAt(through.shownAt[58] + tenSeconds), 59);
    EXPECT_EQ(player.frameAt(player.startTime() - 1), 0);
    EXPECT_EQ(player.frameAt(player.endTime() + tenSeconds), 200);
}

TEST(RecordingPlayer, KnowsHowTheRecordingEnds) {
    RecordingPlayer escaped = lookedThrough(session);
    EXPECT_EQ(escaped.end().kind, RecordingEnd::Kind::escape);
    escaped.seek(200);
    EXPECT_FALSE(escaped.finished());
    const PlayedFrame exit = escaped.playNext();
    EXPECT_EQ(exit.tones.size(), 6U);  // the exit cue
    EXPECT_FALSE(exit.shownAt);
    EXPECT_EQ(exit.end, escaped.endTime());
    EXPECT_TRUE(escaped.finished());

    RecordingPlayer cut = lookedThrough("0 at:30000001\n5 enter\n40 right\n");
    EXPECT_EQ(cut.end().kind, RecordingEnd::Kind::lastFrame);
    EXPECT_EQ(cut.lastFrame(), 40);
    cut.seek(40);
    EXPECT_TRUE(cut.playNext().tones.empty());
    EXPECT_TRUE(cut.finished());

    RecordingPlayer broken = lookedThrough("0 at:30000001\n5 enter\n# edited\n10 at:30000100\n");
    EXPECT_EQ(broken.end().kind, RecordingEnd::Kind::noLongerReplays);
    EXPECT_EQ(broken.end().line, 4);
    EXPECT_NE(broken.end().reason.find("frame 10 should start at at:30000100"), std::string::npos)
        << broken.end().reason;
    EXPECT_EQ(broken.lastFrame(), 9);
}

TEST(RecordingPlayer, PlaysALongRecordingAtOnceAndKeepsFewStates) {
    // A session's last line alone, a billion frames on: nothing to play through first.
    RecordingPlayer player(parseKeyScript("1000000000 rng:1\n"));
    EXPECT_FALSE(player.endKnown());
    const PlayedFrame first = player.playNext();
    EXPECT_TRUE(first.shownAt);
    EXPECT_EQ(player.frame(), 1);

    constexpr long long ahead = 40'000;
    EXPECT_FALSE(player.lookAhead(ahead));
    EXPECT_EQ(player.lastFrame(), ahead);
    EXPECT_LE(player.keptStates(), RecordingPlayer::keptStatesAtMost);
    EXPECT_GE(player.keptStates(), RecordingPlayer::keptStatesAtMost / 2);

    // A seek from a kept state lands on the frame that playing straight through reaches.
    RecordingPlayer straight(parseKeyScript("1000000000 rng:1\n"));
    for (long long frame = 0; frame < 33'333; ++frame) {
        straight.playNext();
    }
    player.seek(33'333);
    EXPECT_EQ(player.frame(), 33'333);
    EXPECT_EQ(frameTraceLine(33'333, player.game(), {}),
              frameTraceLine(33'333, straight.game(), {}));
}

}  // namespace
}  // namespace zemrak
