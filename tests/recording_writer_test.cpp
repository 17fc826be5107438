#include "machine/recording_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/key_words.hpp"

namespace zemrak {
namespace {

class Lines final : public LineSink {
public:
    void writeLine(std::string_view line) override { lines.emplace_back(line); }
    void sync() override { syncedAt.push_back(lines.size()); }

    std::vector<std::string> lines;
    std::vector<std::size_t> syncedAt;  // how many lines there were at each sync
};

using Strings = std::vector<std::string>;

TEST(RecordingWriter, WritesAKeyScriptWithTheSessionsStartCatchUpsAndChecks) {
    Lines first;
    Lines second;
    RecordingWriter recording({&first, &second});
    recording.begin("zemrak 1.0.0", "2026-03-04 21:07:13", 25'168'930);
    const std::vector<Keystroke> enter{Keystroke::character(13)};
    const std::vector<Keystroke> steer{Keystroke::extended(77), Keystroke::extended(72)};
    for (long long frame = 1; frame <= 250; ++frame) {
        // Frame 150 has both a catch-up and keys, so the expected line shows them sharing one
        // line, with at: first.
        const std::optional<TimeUnits> catchUp =
            frame == 150 ? std::optional<TimeUnits>(25'300'000) : std::nullopt;
        recording.frameStarted(frame, catchUp,
                               frame == 3                     ? enter
                               : frame == 150 || frame == 200 ? steer
                                                              : std::vector<Keystroke>{});
        // The check value names its frame: 1000 + 100 is written as rng:1100. Frame 250 is no
        // hundredth frame and gets its check because the last argument is true there.
        recording.frameEnded(frame, 1000 + static_cast<std::uint32_t>(frame), frame == 250);
    }
    // Frame 200 has keys and a check, and the keys come first. The checks are the fifth, eighth
    // and ninth lines, which gives the sync counts tested below.
    const Strings expected{
        "# ZEMRAK recording made by zemrak 1.0.0",
        "# session of 2026-03-04 21:07:13",
        "0 at:25168930",
        "3 enter",
        "100 rng:1100",
        "150 at:25300000 right up",
        "200 right up",
        "200 rng:1200",
        "250 rng:1250",
    };
    EXPECT_EQ(first.lines, expected);
    EXPECT_EQ(second.lines, expected);
    // Each check line is made to last as soon as it is written.
    EXPECT_EQ(first.syncedAt, (std::vector<std::size_t>{5, 8, 9}));
}

TEST(RecordingWriter, NamesEveryKeystrokeAsAKeyScriptDoes) {
    // A printable character stands in quotes, even the quote itself, unless it has a name such as
    // space; codes with neither keep their number.
    const std::vector<std::pair<Keystroke, std::string>> words{
        {Keystroke::extended(77), "right"},      {Keystroke::extended(75), "left"},
        {Keystroke::extended(72), "up"},         {Keystroke::extended(80), "down"},
        {Keystroke::character(13), "enter"},     {Keystroke::character(32), "space"},
        {Keystroke::character(27), "esc"},       {Keystroke::character('a'), "'a'"},
        {Keystroke::character('!'), "'!'"},      {Keystroke::character('#'), "'#'"},
        {Keystroke::character('\''), "'''"},     {Keystroke::character('~'), "'~'"},
        {Keystroke::character(8), "char:8"},     {Keystroke::character(127), "char:127"},
        {Keystroke::character(130), "char:130"}, {Keystroke::extended(59), "ext:59"},
        {Keystroke::extended(3), "ext:3"},
    };
    for (const auto& [keystroke, word] : words) {
        EXPECT_EQ(keyWord(keystroke), word);
    }
}

TEST(RecordingWriter, DatesAndNamesASessionByItsLocalTime) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 2 is March. The single digits check the
    // zero padding.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 21;
    local.tm_min = 7;
    local.tm_sec = 3;
    EXPECT_EQ(recordingDate(local), "2026-03-04 21:07:03");
    EXPECT_EQ(recordingFileName(local), "zemrak-20260304-210703.keys");
}

}  // namespace
}  // namespace zemrak
