/*
 * Writes small recordings into a temporary folder and reads them back with readRecording, which
 * returns a KeyScript, or nothing after writing a message to the given stream. The tests check
 * both the parsed contents and the wording of failures.
 */
#include "hosts/sdl/recording_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "temporary_folder.hpp"

namespace zemrak {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test reads it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RecordingFile, ReadsARecordingToWatch) {
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "session.keys";
    write(path, "0 at:1200\n3 right\n100 rng:77\n");
    std::ostringstream errors;
    const std::optional<KeyScript> recording = readRecording(path.string(), errors);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->start()->value, 1200);
    EXPECT_EQ(recording->keysFor(3).size(), 1U);
    EXPECT_EQ(errors.str(), "");
}

// Each failure names the file and says why, as the replay tool does for a script.
TEST(RecordingFile, SaysWhichFileCannotBeWatchedAndWhy) {
    const TemporaryFolder folder;
    const std::string missing = (folder.path() / "missing.keys").string();
    const std::string bad = (folder.path() / "bad.keys").string();
    write(bad, "3 right\n2 left\n");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, "zemrak: " + missing + ": No such file or directory\n"},
        {folder.path().string(), "zemrak: " + folder.path().string() + ": Is a directory\n"},
        {bad, "zemrak: " + bad + ":2: "},
    };
    for (const auto& c : cases) {
        std::ostringstream errors;
        EXPECT_FALSE(readRecording(c.path, errors)) << c.path;
        // Comparing the start is enough: for the bad script the expected text ends after the line
        // number, and the explanation that follows is left open.
        EXPECT_TRUE(errors.str().starts_with(c.message)) << errors.str();
    }
}

}  // namespace
}  // namespace zemrak
