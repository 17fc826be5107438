// The built game, run without a display, as far as it goes before its window would open: the
// files it refuses to write, and how it says so. The last session is kept in a state folder of
// the test's own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "replay_tool.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

namespace fs = std::filesystem;

constexpr int exitNoWindow = 1;
constexpr int exitMisuse = 2;
constexpr int exitOutputFailed = 3;

class GameFiles : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder());
        fs::create_directories(streams());
        fs::create_directories(state() / "zemrak");
    }

    fs::path folder() const { return root_ / "work"; }
    fs::path streams() const { return root_ / "streams"; }
    fs::path state() const { return root_ / "state"; }
    fs::path lastSession() const { return state() / "zemrak" / "last-session.keys"; }

    ToolResult play(std::vector<std::string> args, StandardOutput output = StandardOutput::file,
                    const std::string& stateHome = "") const {
        ToolRun run;
        run.program = ZEMRAK_GAME_BINARY;
        run.args = std::move(args);
        run.output = output;
        // No display, so that the game stops where its window would open.
        run.environment = std::vector<std::string>{
            "HOME=" + root_.string(),
            "XDG_STATE_HOME=" + (stateHome.empty() ? state().string() : stateHome)};
        return runTool(run, folder(), streams());
    }

    const TemporaryFolder temporary_;
    const fs::path& root_ = temporary_.path();
};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Whatever stands at the last session's place but a regular file is left as it is, said, and
// the game goes on (here, to find no display).
TEST_F(GameFiles, TheLastSessionIsKeptOnlyInARegularFile) {
    const std::string prefix = "zemrak: " + lastSession().string() + ": ";
    const std::string notKept = ": the session is not kept";
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"link", [&] { fs::create_symlink(folder() / "other.keys", lastSession()); },
         "a link, not a regular file"},
        {"link to nothing", [&] { fs::create_symlink(folder() / "new.keys", lastSession()); },
         "a link, not a regular file"},
        // Opening it would wait for a reader that never comes.
        {"pipe", [&] { ASSERT_EQ(mkfifo(lastSession().c_str(), 0600), 0); }, "not a regular file"},
        {"folder", [&] { fs::create_directory(lastSession()); }, "not a regular file"},
    };
    std::ofstream(folder() / "other.keys") << "# another file\n";
    for (const Case& c : cases) {
        c.prepare();
        const ToolResult result = play({"--mute"});
        EXPECT_EQ(result.status, exitNoWindow) << c.name;
        EXPECT_EQ(firstLine(result.errors), prefix + c.reason + notKept) << c.name;
        EXPECT_EQ(fileText(folder() / "other.keys"), "# another file\n");
        EXPECT_FALSE(fs::exists(folder() / "new.keys")) << c.name;
        fs::remove(lastSession());
    }
}

TEST_F(GameFiles, AStateFolderInTheWayIsNamedWithWhatItIs) {
    std::ofstream(root_ / "file") << "x";
    fs::create_symlink(root_ / "nothing", root_ / "link");
    for (const auto& [stateHome, reason] : std::vector<std::pair<fs::path, std::string>>{
             {root_ / "file", "not a folder"}, {root_ / "link", "a link to nothing"}}) {
        const ToolResult result = play({"--mute"}, StandardOutput::file, stateHome.string());
        EXPECT_EQ(result.status, exitNoWindow);
        EXPECT_EQ(firstLine(result.errors),
                  "zemrak: " + stateHome.string() + ": " + reason + ": the session is not kept");
    }
    EXPECT_FALSE(fs::exists(root_ / "nothing"));
}

// Two names of one file, however spelled, refused before anything is written.
TEST_F(GameFiles, OneFileUnderTwoNamesIsABadCommandLine) {
    fs::create_symlink("same", folder() / "link");
    const std::string keptThere = "../state/zemrak/./last-session.keys";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--record", "same", "--trace", "./same"},
         "--record and --trace name the same file, './same'"},
        {{"--record", "same", "--trace", "link"},
         "--record and --trace name the same file, 'link'"},
        {{"--record", "-", "--trace", "-"}, "--record and --trace name the same file, '-'"},
        {{"--trace", keptThere},
         "--trace '" + keptThere + "' names the file the last session is kept in"},
    };
    for (const auto& [args, error] : cases) {
        const ToolResult result = play(args);
        EXPECT_EQ(result.status, exitMisuse) << error;
        EXPECT_EQ(result.errors, "zemrak: " + error + "\n");
        EXPECT_EQ(namesUnder(folder()), std::vector<std::string>{"link"});
        EXPECT_FALSE(fs::exists(lastSession()));
    }
}

// A recording another game is writing, also as its last session, is refused before the window,
// and its lines stay whole; a game that finds its last session's file held keeps none.
TEST_F(GameFiles, NoTwoGamesWriteOneFile) {
    const std::string run = (folder() / "run.keys").string();
    for (const std::string& recording : {run, lastSession().string()}) {
        const HeldFile held(recording);
        const ToolResult result = play({"--record", recording});
        EXPECT_EQ(result.status, exitOutputFailed) << recording;
        EXPECT_EQ(result.errors, "zemrak: " + recording + ": another program is writing it\n");
        EXPECT_EQ(fileText(recording), HeldFile::line);
    }
    const HeldFile held(lastSession());
    const ToolResult result = play({"--mute"});
    EXPECT_EQ(result.status, exitNoWindow);
    EXPECT_EQ(firstLine(result.errors),
              "zemrak: " + lastSession().string() +
                  ": another game keeps its session there; this one is kept beside it");
    EXPECT_EQ(fileText(lastSession()), HeldFile::line);
    // Beside it until the window would not open: then the session that never began leaves none.
    for (const std::string& name : namesUnder(lastSession().parent_path())) {
        EXPECT_FALSE(name.starts_with("session-")) << name;
    }
}

TEST_F(GameFiles, HelpAndVersionThatCannotBeWrittenAreAFailure) {
    for (const char* option : {"--help", "--version"}) {
        EXPECT_EQ(play({option}).status, 0);
        const ToolResult full = play({option}, StandardOutput::fullDevice);
        EXPECT_EQ(full.status, exitOutputFailed) << option;
        EXPECT_EQ(full.errors, "zemrak: standard output: No space left on device\n");
        const ToolResult closed = play({option}, StandardOutput::closed);
        EXPECT_EQ(closed.status, exitOutputFailed) << option;
        EXPECT_EQ(closed.errors, "zemrak: standard output: Bad file descriptor\n");
    }
}

// A name is shown escaped, so that its bytes cannot steer the terminal.
TEST_F(GameFiles, AWatchedRecordingIsNamedEscaped) {
    std::ofstream(folder() / "\x1b[2J.keys") << "2 upp\n";
    const ToolResult result = play({"--watch", "\x1b[2J.keys"});
    EXPECT_EQ(result.status, exitMisuse);
    EXPECT_EQ(result.errors, "zemrak: \\x1b[2J.keys:1: unknown key word 'upp'\n");
}

}  // namespace
}  // namespace zemrak
