/*
 * Runs SessionFiles on a temporary state folder and reads back what it left there. A test writes a
 * comment line through recording(), calls finish(), and only then looks at the files; messages for
 * the user go to a string stream, so their whole text can be compared. The start time is fixed,
 * which makes the name of a session's own file known. Two objects alive at once play the part of
 * two games that share one state folder.
 */
#include "hosts/sdl/session_files.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "hosts/shared/state_folder.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

namespace fs = std::filesystem;

class SessionFilesTest : public testing::Test {
protected:
    // A file that cannot be opened reads as empty, so comparing with a text that is not empty also
    // shows that the file exists.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // 2027-01-01 at 04:05:06, local time.
    static std::tm startTime() {
        std::tm start{};
        // Years count from 1900, so 127 is 2027; tm_mon stays 0, which is January.
        start.tm_year = 127;
        start.tm_mday = 1;
        start.tm_hour = 4;
        start.tm_min = 5;
        start.tm_sec = 6;
        return start;
    }

    const std::tm start_ = startTime();
    const TemporaryFolder folder_;
    const fs::path& root_ = folder_.path();
    // The SessionFiles objects are locals of the test bodies, so they end before this stream does.
    std::ostringstream errors_;
};

TEST_F(SessionFilesTest, KeepsTheSessionBesideItsRecordingInAFolderOfTheUsersOwn) {
    // Neither of the two folders exists yet, so both have to be made; their modes are checked
    // below.
    const fs::path state = root_ / "state" / "zemrak";
    GameOptions options;
    options.recordPath = (root_ / "run.keys").string();
    SessionFiles files(options, state, start_, errors_);
    files.recording().comment("a session");
    EXPECT_TRUE(files.finish());
    EXPECT_EQ(contents(root_ / "run.keys"), "# a session\n");
    EXPECT_EQ(contents(state / lastSessionName), "# a session\n");
    EXPECT_EQ(contents(state / "session-20270101-040506.keys"), "# a session\n");
    for (const fs::path& made : {state, state.parent_path()}) {
        // Exactly 0700: the mask keeps the nine access bits, and a single one for group or others
        // would fail the test.
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(SessionFilesTest, KeepsASecondGamesSessionBesideTheFirstsAndTheLastOnesAtMost) {
    // The oldest first, by their names; also a file of another name, which stays.
    for (int day = 1; day <= 20; ++day) {
        // Days 11 to 30, always two digits, so that the order of the names is the order of the
        // dates.
        std::ofstream(root_ / ("session-202612" + std::to_string(day + 10) + "-120000.keys"));
    }
    std::ofstream(root_ / "notes.txt") << "the user's";
    SessionFiles first({}, root_, start_, errors_);
    first.recording().comment("the first game");
    // Made while the first is still open and with the same start time, so its own file has to take
    // the name ending in -2.
    SessionFiles second({}, root_, start_, errors_);
    second.recording().comment("the second game");
    EXPECT_TRUE(second.finish());
    EXPECT_TRUE(first.finish());
    EXPECT_EQ(contents(root_ / "session-20270101-040506.keys"), "# the first game\n");
    EXPECT_EQ(contents(root_ / "session-20270101-040506-2.keys"), "# the second game\n");
    // 20 old sessions and 2 new ones make 22; the two oldest go, and the one of the 13th is the
    // oldest that stays.
    for (const int gone : {11, 12}) {
        EXPECT_FALSE(
            fs::exists(root_ / ("session-202612" + std::to_string(gone) + "-120000.keys")));
    }
    EXPECT_TRUE(fs::exists(root_ / "session-20261213-120000.keys"));
    EXPECT_TRUE(fs::exists(root_ / "notes.txt"));
    std::size_t sessions = 0;
    for (const auto& entry : fs::directory_iterator(root_)) {
        // Counted by how the name begins, so notes.txt is left out.
        sessions += entry.path().filename().string().starts_with("session-") ? 1 : 0;
    }
    EXPECT_EQ(sessions, keptSessions);
}

TEST_F(SessionFilesTest, ASessionThatNeverBeganLeavesNoFileOfItsOwnAndTakesNoOlderOne) {
    for (int day = 1; day <= 20; ++day) {
        std::ofstream(root_ / ("session-202612" + std::to_string(day + 10) + "-120000.keys"));
    }
    SessionFiles files({}, root_, start_, errors_);
    // Stands for a game that stopped before play began; finish() still reports success afterwards.
    files.abandon();
    EXPECT_TRUE(files.finish());
    EXPECT_FALSE(fs::exists(root_ / "session-20270101-040506.keys"));
    // The oldest file would be the first to go if the abandoned session counted as the 21st.
    EXPECT_TRUE(fs::exists(root_ / "session-20261211-120000.keys"));
}

TEST_F(SessionFilesTest, LeavesTheLastSessionToTheGameThatKeepsIt) {
    SessionFiles first({}, root_, start_, errors_);
    first.recording().comment("the first game");
    SessionFiles second({}, root_, start_, errors_);
    second.recording().comment("the second game");
    EXPECT_TRUE(second.finish());
    EXPECT_TRUE(first.finish());
    EXPECT_EQ(contents(root_ / lastSessionName), "# the first game\n");
    // The whole output is this one message, so the first game reported nothing.
    EXPECT_EQ(errors_.str(),
              "zemrak: " + (root_ / lastSessionName).string() +
                  ": another game keeps its session there; this one is kept beside it\n");
}

TEST_F(SessionFilesTest, AStateFolderThatCannotBeMadeIsAFailureSaidAtOnce) {
    std::ofstream(root_ / "taken") << "a file where the folder would be";
    SessionFiles files({}, root_ / "taken" / "zemrak", start_, errors_);
    // Checked before anything is recorded or finished, so the message comes from construction. It
    // names the part of the path that is in the way, not the folder asked for.
    EXPECT_EQ(errors_.str(), "zemrak: " + (root_ / "taken").string() +
                                 ": not a folder: the session is not kept\n");
    // Recording can still be called without a state folder; the failure shows again in what
    // finish() returns.
    files.recording().comment("played anyway");
    EXPECT_FALSE(files.finish());
}

}  // namespace
}  // namespace zemrak
