/*
 * Saves screenshots into a temporary folder and checks the names they get, and what is said and
 * left behind when saving fails. The time is fixed, so names are known beforehand and shots
 * collide on purpose. Each fault is a row of data: its function prepares the folder, one
 * parameterised test tries to save there, then compares the error text and the names left over.
 * Where root would not meet the fault, the attempt is made in a child process, which sends its
 * result back through a pipe.
 */
#include "hosts/sdl/screenshot.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_size_limit.hpp"
#include "hosts/shared/write_error.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

namespace fs = std::filesystem;

std::tm sampleTime() {
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 are January 2024, and the file name
    // begins with 20240102-030405.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    return local;
}

TEST(SdlScreenshot, NamedAfterTheLocalDateAndTime) {
    EXPECT_EQ(screenshotFileName(sampleTime()), "zemrak-20240102-030405.png");
}

class ScreenshotFiles : public testing::Test {
protected:
    std::vector<std::string> names() const { return namesUnder(folder_); }

    const TemporaryFolder temporary_;
    // Members are initialised in the order they are declared, so temporary_ has to stay above this
    // reference to its path.
    const fs::path& folder_ = temporary_.path();
    Page page_{};
};

TEST_F(ScreenshotFiles, ManyInOneSecondEachGetAName) {
    page_[0] = 4;
    for (int shot = 0; shot < 4; ++shot) {
        writeScreenshot(page_, folder_, sampleTime());
    }
    // In byte order '-' (45) comes before '.' (46), so the first shot, the one without a number,
    // stands last.
    const std::vector<std::string> expected{
        "zemrak-20240102-030405-2.png", "zemrak-20240102-030405-3.png",
        "zemrak-20240102-030405-4.png", "zemrak-20240102-030405.png"};
    EXPECT_EQ(names(), expected);
    // The second shot: its numbered name holds data and is not merely reserved.
    EXPECT_GT(fs::file_size(folder_ / expected[0]), 0u);
}

struct ScreenshotFault {
    std::string name{};
    // Makes the fault and returns the folder to save into, relative to the test's folder.
    std::function<fs::path(const fs::path& folder)> make{};
    // What follows the file's path and ": " in the error's text.
    std::string reason{};
    // What make itself put into the test's folder; a picture, whole or partial, would be one name
    // too many.
    std::vector<std::string> namesAfter{};
    // Set where the fault comes from file modes, which do not stop root.
    bool needsNonRoot = false;
    std::optional<rlim_t> fileSizeLimit{};
};

// googletest finds this by argument-dependent lookup, so it has to be in the namespace of
// ScreenshotFault.
void PrintTo(const ScreenshotFault& fault, std::ostream* out) {
    *out << fault.name;
}

class ScreenshotFaults : public ScreenshotFiles,
                         public testing::WithParamInterface<ScreenshotFault> {};

// The failure a screenshot into `into` meets, or "saved".
std::string screenshotFailure(const Page& page, const fs::path& into) {
    // Only a WriteError becomes text; another exception passes on to the caller.
    try {
        writeScreenshot(page, into, sampleTime());
        return "saved";
    } catch (const WriteError& error) {
        return error.what();
    }
}

// The same in a child process that has become nobody, since root ignores file modes.
std::string screenshotFailureAsNobody(const Page& page, const fs::path& into) {
    constexpr uid_t nobody = 65534;
    // pipe fills in the reading end first, then the writing end.
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // The groups go before the user: once setuid has given up root, the process may no longer
        // change them. The first step that fails ends the chain, and no screenshot is tried.
        const std::string failure =
            setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0
                ? screenshotFailure(page, into)
                : "cannot become nobody";
        const bool written =
            write(ends[1], failure.data(), failure.size()) == static_cast<ssize_t>(failure.size());
        // Returning would carry on the test run in a second process, and exit would flush output
        // buffers copied from the parent.
        _exit(written ? 0 : 1);
    }
    // read reports the end only when no process holds the writing end, so with this copy open the
    // loop below would never finish.
    close(ends[1]);
    std::string failure;
    char buffer[256];
    // The text may come in several pieces; 0 at its end or -1 on an error stops the loop.
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
        failure.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    // Waits only after reading, so that the child cannot be stuck on a full pipe while the parent
    // waits for it.
    waitpid(child, nullptr, 0);
    return failure;
}

TEST_P(ScreenshotFaults, SaysWhyAndLeavesNoPartOfAPicture) {
    const ScreenshotFault& fault = GetParam();
    // Prepared before the size limit is set, so the limit cannot hit the preparation. An empty
    // path from make means the test's folder itself.
    const fs::path into = folder_ / fault.make(folder_);
    std::optional<FileSizeLimit> limit;
    if (fault.fileSizeLimit) {
        limit.emplace(*fault.fileSizeLimit);
    }
    std::string failure;
    if (fault.needsNonRoot && geteuid() == 0) {
        // Lets nobody pass through the test's folder, so that the refusal can come from the folder
        // inside it.
        fs::permissions(folder_, fs::perms::others_exec, fs::perm_options::add);
        failure = screenshotFailureAsNobody(page_, into);
    } else {
        failure = screenshotFailure(page_, into);
    }
    // Lifted before the checks, so that it does not bind what the rest of the run writes.
    limit.reset();
    EXPECT_EQ(failure, (into / "zemrak-20240102-030405.png").string() + ": " + fault.reason);
    EXPECT_EQ(names(), fault.namesAfter);
}

// The reasons are the system's texts for ENOTDIR, ENOENT, EACCES and EFBIG; FullDisk meets a file
// size limit of 1000, not a disk that is really full. The names become part of the test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, ScreenshotFaults,
    testing::Values(ScreenshotFault{"FolderUnderAFile",
                                    [](const fs::path& folder) {
                                        std::ofstream(folder / "file") << "x";
                                        return fs::path("file");
                                    },
                                    "Not a directory",
                                    {"file"}},
                    ScreenshotFault{"FolderGone",
                                    [](const fs::path&) { return fs::path("gone"); },
                                    "No such file or directory",
                                    {}},
                    ScreenshotFault{"ReadOnlyFolder",
                                    [](const fs::path& folder) {
                                        fs::create_directory(folder / "ro");
                                        // Replaces the whole mode with 0500: the owner may list
                                        // and enter the folder but not create files in it, and
                                        // others may do nothing.
                                        fs::permissions(folder / "ro", fs::perms::owner_read |
                                                                           fs::perms::owner_exec);
                                        return fs::path("ro");
                                    },
                                    "Permission denied",
                                    {"ro"},
                                    true},
                    ScreenshotFault{"FullDisk",
                                    [](const fs::path&) { return fs::path(); },
                                    "File too large",
                                    {},
                                    false,
                                    1000}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zemrak
