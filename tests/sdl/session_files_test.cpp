#include "hosts/sdl/session_files.hpp"

#include <gtest/gtest.h>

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
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const TemporaryFolder folder_;
    const fs::path& root_ = folder_.path();
    std::ostringstream errors_;
};

TEST_F(SessionFilesTest, KeepsTheSessionBesideItsRecordingInAFolderOfTheUsersOwn) {
    const fs::path state = root_ / "state" / "zemrak";
    GameOptions options;
    options.recordPath = (root_ / "run.keys").string();
    SessionFiles files(options, state, errors_);
    files.recording().comment("a session");
    EXPECT_TRUE(files.finish());
    EXPECT_EQ(contents(root_ / "run.keys"), "# a session\n");
    EXPECT_EQ(contents(state / lastSessionName), "# a session\n");
    for (const fs::path& made : {state, state.parent_path()}) {
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(SessionFilesTest, LeavesTheLastSessionToTheGameThatKeepsIt) {
    SessionFiles first({}, root_, errors_);
    first.recording().comment("the first game");
    SessionFiles second({}, root_, errors_);
    second.recording().comment("the second game");
    EXPECT_TRUE(second.finish());
    EXPECT_TRUE(first.finish());
    EXPECT_EQ(contents(root_ / lastSessionName), "# the first game\n");
    EXPECT_EQ(errors_.str(), "zemrak: " + (root_ / lastSessionName).string() +
                                 ": another game keeps its session there; this one is not kept\n");
}

TEST_F(SessionFilesTest, AStateFolderThatCannotBeMadeIsAFailureSaidAtOnce) {
    std::ofstream(root_ / "taken") << "a file where the folder would be";
    SessionFiles files({}, root_ / "taken" / "zemrak", errors_);
    EXPECT_EQ(errors_.str(), "zemrak: " + (root_ / "taken").string() +
                                 ": not a folder: the session is not kept\n");
    files.recording().comment("played anyway");
    EXPECT_FALSE(files.finish());
}

}  // namespace
}  // namespace zemrak
