/*
 * Writes lines through a StreamFile into files of a temporary folder and reads the files back to
 * check what reached them. A stream comes from create or createOwn, takes lines through writeLine
 * and is closed with finish; the tests look at the file, the error text and failed at chosen
 * points along that path. Several tests open a file that is already being written, or a path that
 * is no regular file, and check both the refusal and that the contents survive. The last test
 * covers stateFolder, which turns two directory strings into an optional path.
 */
#include "hosts/shared/stream_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/shared/state_folder.hpp"
#include "hosts/shared/write_error.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

namespace fs = std::filesystem;

class StreamFileTest : public testing::Test {
protected:
    std::string path(const char* name) const { return (folder_.path() / name).string(); }
    // Reads through a handle of its own, so it sees just what has reached the file. A file that
    // cannot be opened also gives "", so an empty result does not prove that the file exists.
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TemporaryFolder folder_;
    std::ostringstream errors_;
};

TEST_F(StreamFileTest, WritesEachLineWholeAsItComesAndEmptiesWhatWasThere) {
    const std::string file = path("trace");
    // The temporary stream closes at the end of this statement, so the old text is in the file
    // before create opens it.
    std::ofstream(file) << "an older run\n";
    const auto stream = StreamFile::create(file, "zemrak", errors_);
    stream->writeLine("{\"frame\":0}");
    EXPECT_EQ(contents(file), "{\"frame\":0}\n");  // nothing waits in a buffer
    stream->writeLine("{\"frame\":1}");
    stream->finish();
    EXPECT_EQ(contents(file), "{\"frame\":0}\n{\"frame\":1}\n");
    EXPECT_FALSE(stream->failed());
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(StreamFileTest, AFileThatCannotBeMadeIsRefusedByName) {
    const std::string file = path("no/such/folder/trace");
    try {
        StreamFile::create(file, "zemrak", errors_);
        // Reached only if create did not throw; FAIL also leaves the test.
        FAIL() << "created " << file;
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.what()), file + ": No such file or directory");
    }
}

TEST_F(StreamFileTest, AFailedWriteIsReportedOnceAndEndsTheWriting) {
    // On Linux, every write to /dev/full fails with "no space left", which gives a failure without
    // filling a disk.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const auto stream = StreamFile::create("/dev/full", "zemrak", errors_);
    stream->writeLine("first");
    // Writing on after the failure must add no second message: the expected text below is a single
    // line.
    stream->writeLine("second");
    stream->finish();
    EXPECT_TRUE(stream->failed());
    EXPECT_EQ(errors_.str(), "zemrak: /dev/full: No space left on device\n");
}

TEST_F(StreamFileTest, AnOwnFileIsLeftAloneWhileAnotherProgramWritesIt) {
    const std::string file = path("last-session.keys");
    const auto first = StreamFile::createOwn(file, "zemrak", errors_);
    ASSERT_NE(first, nullptr);
    first->writeLine("0 at:100");
    // The refused opening falls between two writes of the first stream, so if it emptied the file,
    // "0 at:100" would be missing below.
    EXPECT_EQ(StreamFile::createOwn(file, "zemrak", errors_), nullptr);
    first->writeLine("5 enter");
    first->finish();
    EXPECT_EQ(contents(file), "0 at:100\n5 enter\n");

    // The first stream object still exists here, so it is finish, not destruction, that frees the
    // file for the next writer.
    const auto next = StreamFile::createOwn(file, "zemrak", errors_);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(contents(file), "");
}

// Whichever way each of two programs opens one file, the second leaves the first's lines whole.
TEST_F(StreamFileTest, ASecondWriterOfAFileIsRefusedAndTheFileKeptWhole) {
    using Create =
        std::unique_ptr<StreamFile> (*)(const std::string&, std::string_view, std::ostream&);
    // The pair of two createOwn calls is left to the test above.
    const std::vector<std::pair<Create, Create>> cases{
        {StreamFile::create, StreamFile::create},
        {StreamFile::create, StreamFile::createOwn},
        {StreamFile::createOwn, StreamFile::create},
    };
    const std::string file = path("run.keys");
    // All cases share one path, so each opening must also empty what the case before left, or the
    // file would hold more than one line.
    for (const auto& [first, second] : cases) {
        const auto writing = first(file, "zemrak", errors_);
        writing->writeLine("5 enter");
        try {
            // A refusal may come as null or as a WriteError; a stream returned here fails the
            // check.
            EXPECT_EQ(second(file, "zemrak", errors_), nullptr);
        } catch (const WriteError& error) {
            EXPECT_EQ(std::string(error.what()), file + ": another program is writing it");
        }
        writing->finish();
        EXPECT_EQ(contents(file), "5 enter\n");
    }
}

// Through a link, to a pipe or onto a folder, the program's own file is refused without
// touching anything there, and without waiting for a pipe's reader.
TEST_F(StreamFileTest, AnOwnFileIsOnlyEverARegularFile) {
    std::ofstream(path("target")) << "another file's lines\n";
    fs::create_symlink(path("target"), path("link"));
    fs::create_symlink(path("nothing"), path("dangling"));
    fs::create_directory(path("folder"));
    // An opening for writing that waits for a reader would hang the test, as nothing reads this
    // pipe.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"link", "a link, not a regular file"},
        {"dangling", "a link, not a regular file"},
        {"fifo", "not a regular file"},
        {"folder", "not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        try {
            StreamFile::createOwn(path(name.c_str()), "zemrak", errors_);
            // Unlike FAIL, this records the failure and lets the remaining cases run.
            ADD_FAILURE() << "created " << name;
        } catch (const WriteError& error) {
            EXPECT_EQ(std::string(error.what()), path(name.c_str()) + ": " + reason);
        }
    }
    EXPECT_EQ(contents(path("target")), "another file's lines\n");
    // A file made through the dangling link would appear under this name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("nothing"))));
}

TEST(StateFolder, FollowsTheXdgBaseDirectories) {
    EXPECT_EQ(stateFolder("/home/ann/state", "/home/ann"), fs::path("/home/ann/state/zemrak"));
    EXPECT_EQ(stateFolder(nullptr, "/home/ann"), fs::path("/home/ann/.local/state/zemrak"));
    // A relative or empty XDG_STATE_HOME does not count.
    EXPECT_EQ(stateFolder("state", "/home/ann"), fs::path("/home/ann/.local/state/zemrak"));
    EXPECT_EQ(stateFolder("", "/home/ann"), fs::path("/home/ann/.local/state/zemrak"));
    // With the home null or empty there is nothing to fall back on, so the answer is nullopt, not
    // a relative path.
    EXPECT_EQ(stateFolder(nullptr, ""), std::nullopt);
    EXPECT_EQ(stateFolder(nullptr, nullptr), std::nullopt);
}

}  // namespace
}  // namespace zemrak
