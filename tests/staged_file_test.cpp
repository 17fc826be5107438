#include "hosts/shared/staged_file.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_size_limit.hpp"
#include "hosts/shared/signal_cleanup.hpp"
#include "hosts/shared/write_error.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

namespace fs = std::filesystem;

class StagedFileTest : public testing::Test {
protected:
    std::vector<std::string> names() const { return namesUnder(folder_); }
    static std::string contentOf(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Does not flush, so short text can stay in the stream's buffer until the test flushes it or
    // the file is published.
    static void write(StagedFile& file, const std::string& text) {
        std::fputs(text.c_str(), file.stream());
    }

    // Must stay declared before folder_, which refers to its path: members are initialised in the
    // order of declaration.
    const TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
};

TEST_F(StagedFileTest, AppearsUnderItsNameOnlyWhenPublished) {
    const fs::path path = folder_ / "picture.png";
    std::ofstream(path) << "old";
    StagedFile file(path);
    write(file, "new");
    // Pushes the text out to the staged file, so the next check shows the old file untouched even
    // after a real write.
    std::fflush(file.stream());
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_EQ(names().size(), 2u);  // the old file and the staged one
    file.publish();
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"picture.png"});
}

TEST_F(StagedFileTest, LeavesNothingWhenNotPublished) {
    {
        // The inner block ends the file's life before the folder is looked at, so the clean-up in
        // its destructor is what gets tested.
        StagedFile file(folder_ / "picture.png");
        write(file, "half");
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(StagedFileTest, AFullDiskFoundAtTheEndLeavesNothing) {
    // The limit stays in force until the test ends, and the 3000 characters below exceed it only
    // once they leave the buffer, in publish().
    const FileSizeLimit full(1000);
    try {
        StagedFile file(folder_ / "big.wav");
        write(file, std::string(3000, 'x'));  // still in the stream's buffer
        file.publish();
        FAIL() << "published past the limit";
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.what()), (folder_ / "big.wav").string() + ": File too large");
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(StagedFileTest, TakesOnlyAFreeName) {
    std::ofstream(folder_ / "a.png") << "first";
    StagedFile file(folder_ / "a.png");
    write(file, "second");
    // A refusal must leave the staged file usable, as the next call publishes the same content
    // under another name.
    EXPECT_FALSE(file.publishUnlessTaken(folder_ / "a.png"));
    EXPECT_TRUE(file.publishUnlessTaken(folder_ / "a-2.png"));
    EXPECT_EQ(contentOf(folder_ / "a.png"), "first");
    EXPECT_EQ(contentOf(folder_ / "a-2.png"), "second");
    EXPECT_EQ(names(), (std::vector<std::string>{"a-2.png", "a.png"}));
}

// Whatever the signal that ends the program meets, the staged file goes with it; the file of
// the final name stays as it was.
TEST_F(StagedFileTest, ASignalEndingTheProgramRemovesIt) {
    const fs::path path = folder_ / "picture.png";
    std::ofstream(path) << "old";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        const pid_t child = fork();
        if (child == 0) {
            removeTemporaryFilesOnSignals();
            StagedFile file(path);
            StagedFile other(folder_ / "sound.wav");
            write(file, "half");
            std::fflush(file.stream());
            raise(signal);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        EXPECT_EQ(names(), std::vector<std::string>{"picture.png"});
        EXPECT_EQ(contentOf(path), "old");
    }
}

// A file that must not be replaced is found so before the work of writing it.
TEST_F(StagedFileTest, AFinalNameThatCannotBeReplacedIsRefusedAtOnce) {
    const fs::path readOnly = folder_ / "read-only.wav";
    std::ofstream(readOnly) << "kept";
    fs::permissions(readOnly, fs::perms::owner_read);
    const fs::path tooLong = folder_ / (std::string(256, 'n') + ".wav");
    std::vector<std::pair<fs::path, std::string>> cases{{tooLong, "File name too long"}};
    // Root may write any file.
    if (geteuid() != 0) {
        cases.emplace_back(readOnly, "Permission denied");
    }
    for (const auto& [path, reason] : cases) {
        try {
            StagedFile file(path);
            ADD_FAILURE() << "staged " << path;
        } catch (const WriteError& error) {
            EXPECT_EQ(std::string(error.what()), path.string() + ": " + reason);
        }
    }
    // Never replaced, the file of the first name is no reason to refuse.
    StagedFile kept(readOnly, StagedFile::Existing::kept);
    EXPECT_TRUE(kept.publishUnlessTaken(folder_ / "other.wav"));
    EXPECT_EQ(names(), (std::vector<std::string>{"other.wav", "read-only.wav"}));
}

TEST_F(StagedFileTest, RefusesWhatCannotBeMadeOrMustNotBeReplaced) {
    std::ofstream(folder_ / "file") << "x";
    const std::vector<std::pair<fs::path, std::string>> cases{
        {folder_ / "file" / "under.png", "Not a directory"},
        {folder_ / "missing" / "x.png", "No such file or directory"},
        {folder_, "Is a directory"},
        {"/dev/null", "not a regular file, so not replaced"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            StagedFile file(path);
            // Records the failure and goes on to the next case, where FAIL() would leave the test.
            ADD_FAILURE() << "staged " << path;
        } catch (const WriteError& error) {
            EXPECT_EQ(std::string(error.what()), path.string() + ": " + reason);
        }
    }
    // Each refusal comes from the constructor and must leave no staged file behind.
    EXPECT_EQ(names(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace zemrak
