// A script file read once to check it and again for the run: the run reads exactly the bytes
// that were checked, even when the file changes in between.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/shared/script_reader.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

std::string readToEnd(ScriptSource& source) {
    std::string text;
    for (std::string_view piece = source.read(); !piece.empty(); piece = source.read()) {
        text += piece;
    }
    return text;
}

TEST(ScriptInput, ReadsAgainTheBytesFirstReadAndNoMore) {
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "s.keys";
    // Longer than one piece, so that the second reading takes several.
    std::string checked;
    for (int frame = 1; checked.size() < 200'000; ++frame) {
        checked += std::to_string(frame) + " up\n";
    }
    std::ofstream(path, std::ios::binary) << checked;
    ScriptInput input(path.string());
    ASSERT_EQ(readToEnd(input.firstReading()), checked);
    EXPECT_EQ(readToEnd(*input.readAgain()), checked);

    // A file that grows is run as far as it was checked.
    std::ofstream(path, std::ios::binary | std::ios::app) << "999999 esc\n";
    EXPECT_EQ(readToEnd(*input.readAgain()), checked);

    // One that became shorter cannot be run as it was checked.
    std::filesystem::resize_file(path, checked.size() / 2);
    const auto shortened = input.readAgain();
    try {
        readToEnd(*shortened);
        FAIL() << "read a shortened script to its end";
    } catch (const UnreadableScript& error) {
        EXPECT_EQ(std::string(error.what()),
                  path.string() + ": became shorter while it was replayed");
    }
}

}  // namespace
}  // namespace zemrak
