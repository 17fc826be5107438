// The built zemrak-replay as a user or a script runs it: its exit statuses, its messages, and
// the files it leaves, also when its outputs fail.

#include "replay_tool.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "temporary_folder.hpp"

namespace zemrak {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary root holding two folders, where the tool runs in "work" and
// runTool keeps the standard streams' files in "streams". Because the two are apart,
// namesUnder(folder()) lists just what the test made and what the tool left, so an exact
// comparison also catches a stray temporary file. Tests fill a ToolRun or pass bare arguments,
// call run(), then compare the status, the error text and the files. The tables of OutputFault go
// the same way through ReplayToolFaults, which adds preparation of the folder and a change of
// user. A status of 2 stands for a refusal before the run, and 3 for an output that failed.
class ReplayTool : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(folder());
        fs::create_directory(streams());
        // Tests that list the folder's names expect this script among them, and the fault tests
        // pass it as the last argument. It has no Esc, so without --frames a run of it goes on for
        // the default length.
        std::ofstream(folder() / "s.keys") << "3 enter\n40 right right\n";
    }

    fs::path folder() const { return root_ / "work"; }
    fs::path streams() const { return root_ / "streams"; }
    ToolResult run(const ToolRun& toolRun) const { return runTool(toolRun, folder(), streams()); }
    // Shorthand for runs that need nothing but arguments; the other ToolRun fields keep their
    // defaults, so standard output goes to a file and standard input is empty.
    ToolResult run(std::vector<std::string> args) const {
        ToolRun toolRun;
        toolRun.args = std::move(args);
        return run(toolRun);
    }

    const TemporaryFolder temporary_;
    // Refers to the path that temporary_ holds, so it must stay declared after it: members are
    // initialised in the order of their declaration.
    const fs::path& root_ = temporary_.path();
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Empty text is not a number here. That makes lineKinds answer "?" for a frame line without a
// number, and lets the exit cue test stop before std::stoll gets nothing to read.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What each trace line is: its frame number, or "exit".
std::vector<std::string> lineKinds(const std::string& trace) {
    // The prefix is 9 characters long. In a line starting {"frame":12, the first comma is at 11,
    // so the number is the 11 - 9 = 2 characters after the prefix, "12".
    constexpr std::string_view framePrefix = "{\"frame\":";
    std::vector<std::string> kinds;
    // The views point into the vector linesOf returns, which lives until the loop ends;
    // emplace_back copies each result into a string of its own, so the returned kinds do not
    // depend on it.
    for (const std::string_view line : linesOf(trace)) {
        const std::string_view number =
            line.substr(framePrefix.size(), line.find(',') - framePrefix.size());
        // The number is cut out before the line's kind is known, so it counts only when the prefix
        // matches too. A line that is neither a frame nor the exit gives "?", which no expected
        // list contains, so it fails the comparison instead of being passed over.
        kinds.emplace_back(line.starts_with(framePrefix) && allDigits(number) ? number
                           : line.starts_with("{\"exit\":true,")              ? "exit"
                                                                              : "?");
    }
    return kinds;
}

TEST_F(ReplayTool, RunsExactlyTheFramesAskedForOrUntilEsc) {
    struct Case {
        std::string script;
        std::string frames;
        std::vector<std::string> kinds;
    };
    // Frame 0 is the state before any frame has run, so --frames 3 gives four lines. Esc in the
    // very last frame still adds the exit line, and Esc in frame 2 of 5 ends the trace there: 0,
    // 1, 2, exit. An empty script is a valid one.
    const std::vector<Case> cases{
        {"3 enter\n", "3", {"0", "1", "2", "3"}},
        {"3 esc\n", "3", {"0", "1", "2", "3", "exit"}},
        {"2 esc\n", "5", {"0", "1", "2", "exit"}},
        {"", "1", {"0", "1"}},
    };
    for (const Case& c : cases) {
        ToolRun toolRun;
        // The first "-" is standard output for the trace and the last is standard input for the
        // script, so no file in the folder takes part.
        toolRun.args = {"--frames", c.frames, "--trace", "-", "-"};
        toolRun.input = c.script;
        const ToolResult result = run(toolRun);
        EXPECT_EQ(result.status, 0) << c.script << result.errors;
        EXPECT_EQ(lineKinds(result.output), c.kinds) << c.script << " --frames " << c.frames;
    }
}

// From midnight the clock reads 0 through the start-up, so each of its eleven draws reseeds from
// 0 and then from ten times its first number; the trace must show the whole 24-bit state.
TEST_F(ReplayTool, TracePrintsTheWholeGeneratorState) {
    // A second implementation of the generator, kept apart from the tool's, so that the expected
    // number does not come from the code under test. The state is 24 bits held in 64: the product
    // of two 24-bit numbers takes at most 48 bits, so nothing is lost before the mask.
    std::uint64_t state = 0x050000;
    const auto next = [&] {
        state = (state * 0xFD43FDU + 0xC39EC3U) & 0xFFFFFFU;
        // 16777216 is 2 to the 24th, so the result is at least 0 and below 1.
        return static_cast<double>(state) / 16777216.0;
    };
    const auto reseed = [&](double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        // Reseeding folds the upper 32 bits of the double into 16 by exclusive or and puts them in
        // the state's upper two bytes; the low byte stays as it was. So the result depends on the
        // earlier state as well as on the value, and the order of the calls matters.
        state = ((((bits >> 48) ^ (bits >> 32)) & 0xFFFFU) << 8) | (state & 0xFFU);
    };
    // In the first round reseed(0.0) clears the upper bytes, and the low byte is 0 already, so the
    // state is 0. next() then gives 0xC39EC3, or 12820163 / 16777216 = 0.76414, and the second
    // reseed takes 7.6414 and keeps the low byte 0xC3. The last next() is called for its step of
    // the state alone.
    for (int draw = 0; draw < 11; ++draw) {
        reseed(0.0);
        reseed(next() * 10);
        next();
    }
    ASSERT_GT(state, 0xFFFFU);  // a state a 16-bit field would cut

    const ToolResult result =
        run({"--start", "00:00:00", "--frames", "1", "--trace", "-", "s.keys"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The comma after the number belongs to the comparison: without it a longer number starting
    // with the same digits would match too.
    EXPECT_TRUE(result.output.starts_with(R"({"frame":0,"key":[],"time":0,"clock":0,"rng":)" +
                                          std::to_string(state) + ","))
        << result.output.substr(0, 100);
}

TEST_F(ReplayTool, RefusesBadCommandsAndScriptsBeforeWritingAnything) {
    std::ofstream(folder() / "bad.keys") << "1 enter\n2 upp\n";
    fs::create_directory(folder() / "dir");
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string firstLine;
    };
    const std::vector<Case> cases{
        {{"--trace", "t.json", "bad.keys"},
         "",
         "zemrak-replay: bad.keys:2: unknown key word 'upp'"},
        {{"--trace", "t.json", "-"},
         "\n\n3 \x1b[0m",
         "zemrak-replay: standard input:3: unknown "
         "key word '\\x1b[0m'"},
        {{"--trace", "t.json", "dir"}, "", "zemrak-replay: dir: Is a directory"},
        {{"--trace", "t.json", "missing.keys"},
         "",
         "zemrak-replay: missing.keys: No such file or directory"},
        {{"--trace", "t.json", "/dev/zero"},
         "",
         "zemrak-replay: /dev/zero: longer than the 256 MiB a key script may have"},
        {{"--trace", "t.json", "--frames", "0", "s.keys"},
         "",
         "zemrak-replay: --frames '0': expected a whole number from 1 to 1000000000"},
        {{"--trace", "--png", "d", "s.keys"},
         "",
         "zemrak-replay: --trace needs a value, not the option '--png' (write --trace=VALUE for a "
         "value starting with '-')"},
        {{"--trace", "s.keys", "s.keys"},
         "",
         "zemrak-replay: --trace 's.keys' names the script, which it would overwrite"},
        {{"--trace", "t.json", "--wav", "./t.json", "s.keys"},
         "",
         "zemrak-replay: --trace and --wav name the same file, './t.json'"},
        {{"--trace", "-", "--wav", "-", "s.keys"},
         "",
         "zemrak-replay: --trace and --wav name the same file, '-'"},
    };
    for (const Case& c : cases) {
        ToolRun toolRun;
        toolRun.args = c.args;
        toolRun.input = c.input;
        const ToolResult result = run(toolRun);
        EXPECT_EQ(result.status, 2) << c.firstLine;
        // Only the first line is compared, so more text may follow it. at(0) throws when nothing
        // was written, which fails the test, where an index would read past the vector's end.
        EXPECT_EQ(linesOf(result.errors).at(0), c.firstLine);
        EXPECT_EQ(result.output, "");
        // The same list after every case shows that neither t.json nor the picture folder was
        // made, and that the cases do not affect each other.
        EXPECT_EQ(namesUnder(folder()), (std::vector<std::string>{"bad.keys", "dir", "s.keys"}));
    }
}

// However a file is reached, through a link (one to nothing too) or as a picture of the --png
// folder, two outputs of one file or an output over the script are refused, nothing written;
// a picture name the run never writes is no clash.
TEST_F(ReplayTool, FindsOneFileUnderTwoNames) {
    // The link's target does not exist yet, so the clash has to be found from where the link
    // leads, not by comparing two files that are there.
    fs::create_symlink("target", folder() / "link");
    fs::create_directory(folder() / "pd");
    fs::create_symlink("pd", folder() / "pictures");
    // This file has a picture's name but holds a key script, so it can serve as the script that a
    // picture would overwrite.
    std::ofstream(folder() / "pd" / "frame-000004.png") << "3 enter\n";
    struct Case {
        std::vector<std::string> args;
        std::string error;  // none: the run goes
    };
    // Clashes depend on the frames pictured: frame 4 is hit with --frames 4, but not with
    // --png-frames 2-3 or --frames 3. frame-1.png is no clash, since picture names have at least
    // six digits. The order counts too: the case that writes its trace into pd/frame-000004.png
    // replaces the script there, so it must come after the two cases that read that script.
    const std::vector<Case> cases{
        {{"--trace", "link", "--wav", "target", "s.keys"},
         "--trace and --wav name the same file, 'target'"},
        {{"--trace", "./target", "--wav", "pd/../link", "s.keys"},
         "--trace and --wav name the same file, 'pd/../link'"},
        {{"--png", "pd", "--trace", "pd/frame-000001.png", "s.keys"},
         "--trace 'pd/frame-000001.png' names a picture that --png writes"},
        {{"--png", "pictures", "--frames", "3", "--wav", "./pd/frame-000003.png", "s.keys"},
         "--wav './pd/frame-000003.png' names a picture that --png writes"},
        {{"--png", "pd", "--frames", "1", "--trace", "link", "--wav", "pd/frame-000002.png",
          "s.keys"},
         ""},
        {{"--png", "pd", "--frames", "4", "pd/frame-000004.png"},
         "--png would write a picture over the script 'pd/frame-000004.png'"},
        {{"--png", "pd", "--png-frames", "2-3", "--frames", "4", "pd/frame-000004.png"}, ""},
        {{"--png", "pd", "--frames", "3", "--trace", "pd/frame-000004.png", "s.keys"}, ""},
        {{"--png", "pd", "--frames", "2", "--trace", "pd/frame-1.png", "s.keys"}, ""},
    };
    for (const Case& c : cases) {
        ToolRun toolRun;
        toolRun.args = c.args;
        const ToolResult result = run(toolRun);
        if (c.error.empty()) {
            EXPECT_EQ(result.status, 0) << c.args.back() << result.errors;
        } else {
            EXPECT_EQ(result.status, 2) << c.error;
            EXPECT_EQ(result.errors, "zemrak-replay: " + c.error + "\n");
            EXPECT_FALSE(fs::exists(folder() / "target"));
            EXPECT_EQ(fs::directory_iterator(folder() / "pd")->path().filename(),
                      "frame-000004.png");
        }
        // Puts the folder back for the next case: the file behind the link and the new pictures
        // go, while the link and pd/frame-000004.png stay. Removing a target that was never made
        // is no error.
        fs::remove(folder() / "target");
        for (const auto& entry : fs::directory_iterator(folder() / "pd")) {
            if (entry.path().filename() != "frame-000004.png") {
                fs::remove(entry.path());
            }
        }
    }
}

// Through a link, to a file there or not yet, the sound is made where the link leads, and the
// link stays.
TEST_F(ReplayTool, AWavThroughALinkIsWrittenWhereItLeads) {
    // In the first round the link leads to a name that does not exist yet, in the second to an
    // older file whose content has to be replaced.
    for (const bool targetThere : {false, true}) {
        fs::create_symlink("sounds/x.wav", folder() / "link.wav");
        fs::create_directory(folder() / "sounds");
        if (targetThere) {
            std::ofstream(folder() / "sounds" / "x.wav") << "older";
        }
        ASSERT_EQ(run({"--frames", "2", "--wav", "link.wav", "s.keys"}).status, 0);
        EXPECT_TRUE(fs::is_symlink(folder() / "link.wav"));
        EXPECT_TRUE(fileText(folder() / "sounds" / "x.wav").starts_with("RIFF"));
        // The exact list shows that no temporary file stays beside the link's target.
        EXPECT_EQ(namesUnder(folder() / "sounds"), std::vector<std::string>{"x.wav"});
        // fs::remove takes away the link and not what it leads to; both have to go before the next
        // round can create them again.
        fs::remove(folder() / "link.wav");
        fs::remove_all(folder() / "sounds");
    }
}

// "-" is a standard stream, and a stream redirected onto a file is that file: onto the script,
// or onto another output, it is a clash the tool refuses before it writes anything.
TEST_F(ReplayTool, RefusesStandardStreamsRedirectedOntoTheScriptOrAnOutput) {
    const std::string script = fileText(folder() / "s.keys");
    // This file must be there before the runs: runTool opens outputFile for appending and does not
    // create it. As that opening does not truncate either, the content changes only if the tool
    // itself writes.
    std::ofstream(folder() / "t.json") << "kept\n";
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> inputFile;
        std::optional<std::string> outputFile;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--trace", "s.keys", "-"},
         "s.keys",
         std::nullopt,
         "zemrak-replay: --trace 's.keys' names the script, which it would overwrite"},
        {{"--trace", "-", "s.keys"},
         std::nullopt,
         "s.keys",
         "zemrak-replay: --trace '-' names the script, which it would overwrite"},
        {{"--wav", "-", "-"},
         "s.keys",
         "s.keys",
         "zemrak-replay: --wav '-' names the script, which it would overwrite"},
        {{"--trace", "t.json", "--wav", "-", "s.keys"},
         std::nullopt,
         "t.json",
         "zemrak-replay: --trace and --wav name the same file, '-'"},
        {{"--trace", "-", "--wav", "t.json", "-"},
         "s.keys",
         "t.json",
         "zemrak-replay: --trace and --wav name the same file, 't.json'"},
    };
    for (const Case& c : cases) {
        ToolRun toolRun;
        toolRun.args = c.args;
        toolRun.inputFile = c.inputFile;
        toolRun.outputFile = c.outputFile;
        const ToolResult result = run(toolRun);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_EQ(result.errors, c.message + "\n");
        // Checked after each case because a refusal that came after opening the output for writing
        // could have emptied the script already.
        EXPECT_EQ(fileText(folder() / "s.keys"), script) << c.message;
        EXPECT_EQ(fileText(folder() / "t.json"), "kept\n") << c.message;
    }

    // The script read from a file on standard input, the trace to another: no clash.
    ToolRun apart;
    apart.args = {"--frames", "3", "--trace", "-", "-"};
    apart.inputFile = "s.keys";
    apart.outputFile = "t.json";
    const ToolResult played = run(apart);
    EXPECT_EQ(played.status, 0) << played.errors;
    // The trace is appended after the line "kept", so there is 1 line from before and 4 for frames
    // 0 to 3.
    EXPECT_EQ(linesOf(fileText(folder() / "t.json")).size(), 1U + 4U);
}

TEST_F(ReplayTool, VersionAndHelpGoToStandardOutput) {
    const ToolResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    constexpr std::string_view name = "zemrak-replay ";
    const std::string_view shown = version.output;
    // Takes off the name in front and the newline at the end. An output of 18 characters, with 14
    // for the name and its space, leaves 18 - 14 - 1 = 3 for the number.
    const std::string_view number = shown.substr(name.size(), shown.size() - name.size() - 1);
    EXPECT_TRUE(shown.starts_with(name) && shown.ends_with('\n') && !number.empty() &&
                std::all_of(number.begin(), number.end(),
                            [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
        << shown;
    const ToolResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("Usage: zemrak-replay ")) << help.output;

    ToolRun full;
    full.args = {"--help"};
    // /dev/full can be opened, but each write to it fails for lack of space. The failure shows
    // only if the tool checks that its text really went out, even for --help.
    full.output = StandardOutput::fullDevice;
    const ToolResult failed = run(full);
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.errors, "zemrak-replay: standard output: No space left on device\n");
}

// Each output against each fault that can be made without root: the status, the whole message,
// and every file there afterwards (no picture or sound half-written, no temporary file left).
struct OutputFault {
    // The tables name fields with designated initializers, which C++ accepts only in the order of
    // declaration. Moving a field here breaks each table entry that names it together with one it
    // has passed.
    std::string name{};
    std::vector<std::string> args{};
    StandardOutput output = StandardOutput::file;
    // Does nothing by default, so the test can call it without asking; an empty std::function
    // would throw when called.
    std::function<void(const fs::path& folder)> prepare = [](const fs::path&) {};
    std::optional<rlim_t> fileSizeLimit{};
    bool ignoreBrokenPipes = false;
    // Run by a user who is not root, as root ignores file modes: as nobody when the tests run
    // as root. A fault that needs another user's file can be made only by root.
    bool asUser = false;
    // Such a fault is skipped, not failed, when the tests run without root.
    bool needsRoot = false;
    // 3 is the tool's status for an output that could not be written, so entries give a status
    // only where the run succeeds or ends by a signal.
    int status = 3;
    // Compared with the whole error output, so leaving it empty demands that the tool says
    // nothing.
    std::string errors{};
    // The names expected besides s.keys, which the test adds itself; files inside folders are
    // listed too, as in "d/frame-000001.png".
    std::vector<std::string> namesAfter{};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages in
// place of the object's bytes.
void PrintTo(const OutputFault& fault, std::ostream* out) {
    *out << fault.name;
}

// A plain file where a path needs a folder: file/t.json then fails with "Not a directory".
void makeFile(const fs::path& folder) {
    std::ofstream(folder / "file") << "x";
}
// A folder cannot be replaced by a picture, so the run gets through frames 1 and 2 and fails at 3.
// create_directories makes "d" on the way.
void makeFolderAtThirdPicture(const fs::path& folder) {
    fs::create_directories(folder / "d" / "frame-000003.png");
}
// The owner may list and enter the folder but not create in it. Under root the folder remains
// root's, and the tool's user, who has no rights in it at all, is refused just the same.
void makeReadOnlyFolder(const fs::path& folder) {
    fs::create_directory(folder / "ro");
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);
}

// Serves as user and as group number, both in giveToTheUser and in runTool, which sets the group
// to the user's number.
constexpr uid_t nobody = 65534;

// The user's own, whoever runs the tool.
void giveToTheUser(const fs::path& path) {
    // Without root there is nothing to do, as the files the test makes belong to the user who runs
    // the tool. A failed ASSERT_EQ leaves only this function, not the test that called it.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0) << path;
    }
}
// The folder around it stays writable, so a new file could be renamed over this one. Only the
// file's own mode says no, and the tool has to respect that.
void makeReadOnlyWav(const fs::path& folder) {
    std::ofstream(folder / "x.wav") << "mine";
    fs::permissions(folder / "x.wav", fs::perms::owner_read | fs::perms::group_read);
    giveToTheUser(folder / "x.wav");
}
// Root's file, which anyone may write but, in a folder with the sticky bit, only root replace.
void makeOthersWavInAStickyFolder(const fs::path& folder) {
    // The modes are set after creation, because the process's umask could take write permission
    // away from a new folder or file. Anyone can then open x.wav for writing, yet the sticky bit
    // keeps a user who owns neither the file nor the folder from renaming another file over it.
    fs::create_directory(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(folder / "shared" / "x.wav") << "root's";
    fs::permissions(folder / "shared" / "x.wav",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
}
void makeLinkToNothing(const fs::path& folder) {
    fs::create_symlink("nothing", folder / "pd");
}
// 260 characters with the ending, more than the 255 bytes that common Linux file systems allow for
// one name.
const std::string longName = std::string(256, 'n') + ".wav";

// Takes the parameter through WithParamInterface, since ReplayTool already is a testing::Test;
// TestWithParam would bring in a second one.
class ReplayToolFaults : public ReplayTool, public testing::WithParamInterface<OutputFault> {};

TEST_P(ReplayToolFaults, ReportsTheFileAndTheReasonAndLeavesNoHalfWrittenFile) {
    const OutputFault& fault = GetParam();
    if (fault.needsRoot && geteuid() != 0) {
        GTEST_SKIP() << "only root makes another user's file";
    }
    // Runs before the folder changes hands. Only the folder itself is given away below, so what
    // prepare made keeps its owner, which the cases with a folder or file of root's rely on.
    fault.prepare(folder());
    ToolRun toolRun;
    if (fault.asUser && geteuid() == 0) {
        // The tool enters the folder after it has become the other user, who therefore needs
        // search permission on the root above it. Owning the folder lets that user create files
        // there. The streams' folder needs neither, as runTool opens its files before it changes
        // the user.
        fs::permissions(root_, fs::perms::others_exec, fs::perm_options::add);
        giveToTheUser(folder());
        toolRun.user = nobody;
    }
    toolRun.args = fault.args;
    toolRun.args.emplace_back("s.keys");
    toolRun.output = fault.output;
    toolRun.fileSizeLimit = fault.fileSizeLimit;
    toolRun.ignoreBrokenPipes = fault.ignoreBrokenPipes;
    const ToolResult result = run(toolRun);
    EXPECT_EQ(result.status, fault.status);
    EXPECT_EQ(result.errors, fault.errors);
    std::vector<std::string> expected = fault.namesAfter;
    expected.emplace_back("s.keys");
    // Sorted because the comparison below is by position, and s.keys was added at the end.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesUnder(folder()), expected);
}

// Shared by the tables below. "/dev/full" is named when it was given as a path; the same device
// reached as a redirected stream is reported as "standard output".
const std::string fullDevice = "zemrak-replay: /dev/full: No space left on device\n";
const std::string stdoutFull = "zemrak-replay: standard output: No space left on device\n";
const std::string stdoutClosed = "zemrak-replay: standard output: Bad file descriptor\n";
// runTool reports a process ended by a signal as 128 plus its number; on Linux SIGPIPE is 13,
// which makes 141.
constexpr int killedByBrokenPipe = 128 + SIGPIPE;

// A trace is written in place, so after a full disk t.json stays with what fitted. An empty "d" in
// namesAfter shows that the failure came before any picture. Closed standard output is no fault
// when the trace goes to a file.
INSTANTIATE_TEST_SUITE_P(
    TraceFile, ReplayToolFaults,
    testing::Values(OutputFault{.name = "FullDeviceFoundBeforeTheFirstFrame",
                                .args = {"--frames", "20", "--png", "d", "--trace", "/dev/full"},
                                .errors = fullDevice,
                                .namesAfter = {"d"}},
                    OutputFault{.name = "UnderAFile",
                                .args = {"--frames", "20", "--trace", "file/t.json"},
                                .prepare = makeFile,
                                .errors = "zemrak-replay: file/t.json: Not a directory\n",
                                .namesAfter = {"file"}},
                    OutputFault{.name = "ReadOnlyFolder",
                                .args = {"--frames", "20", "--trace", "ro/t.json"},
                                .prepare = makeReadOnlyFolder,
                                .asUser = true,
                                .errors = "zemrak-replay: ro/t.json: Permission denied\n",
                                .namesAfter = {"ro"}},
                    // The run stops at once: the last frame's picture is never made.
                    OutputFault{.name = "DiskFullDuringTheRun",
                                .args = {"--frames", "1000", "--trace", "t.json", "--png", "d",
                                         "--png-frames", "1000"},
                                .fileSizeLimit = 200'000,
                                .errors = "zemrak-replay: t.json: File too large\n",
                                .namesAfter = {"d", "t.json"}},
                    OutputFault{.name = "DiskFullWhenTheLastLinesGoOut",
                                .args = {"--frames", "20", "--trace", "t.json"},
                                .fileSizeLimit = 5000,
                                .errors = "zemrak-replay: t.json: File too large\n",
                                .namesAfter = {"t.json"}},
                    OutputFault{.name = "StandardOutputClosed",
                                .args = {"--frames", "20", "--trace", "t.json"},
                                .output = StandardOutput::closed,
                                .status = 0,
                                .namesAfter = {"t.json"}}),
    [](const auto& info) { return info.param.name; });

// The cases whose reader has gone give no --frames, so the run is long enough to meet the broken
// pipe. With SIGPIPE ignored the write fails, and the tool can report it with status 3; otherwise
// the signal ends the tool at the write, and the error output stays empty.
INSTANTIATE_TEST_SUITE_P(
    TraceToStandardOutput, ReplayToolFaults,
    testing::Values(OutputFault{.name = "FullDevice",
                                .args = {"--frames", "20", "--trace", "-"},
                                .output = StandardOutput::fullDevice,
                                .errors = stdoutFull},
                    OutputFault{.name = "Closed",
                                .args = {"--frames", "20", "--trace", "-"},
                                .output = StandardOutput::closed,
                                .errors = stdoutClosed},
                    // The sound's file must not take the closed stream's number.
                    OutputFault{.name = "ClosedWhileAFileIsWritten",
                                .args = {"--frames", "20", "--wav", "x.wav", "--trace", "-"},
                                .output = StandardOutput::closed,
                                .errors = stdoutClosed},
                    OutputFault{.name = "ReaderGoneWithBrokenPipesIgnored",
                                .args = {"--trace", "-"},
                                .output = StandardOutput::pipeWithoutReader,
                                .ignoreBrokenPipes = true,
                                .errors = "zemrak-replay: standard output: Broken pipe\n"},
                    OutputFault{.name = "ReaderGone",
                                .args = {"--trace", "-"},
                                .output = StandardOutput::pipeWithoutReader,
                                .status = killedByBrokenPipe},
                    // Ended by the signal, the run leaves no part of the sound behind.
                    OutputFault{.name = "ReaderGoneWhileAFileIsWritten",
                                .args = {"--wav", "x.wav", "--trace", "-"},
                                .output = StandardOutput::pipeWithoutReader,
                                .status = killedByBrokenPipe}),
    [](const auto& info) { return info.param.name; });

// Pictures finished before a failure stay: with frame 3 blocked, 1 and 2 are there. One cut short
// does not: under a limit of 500 bytes frame 1 fails and "d" is left empty. For a folder that
// cannot be written the message names frame 0, while the disk-full case fails first at frame 1.
INSTANTIATE_TEST_SUITE_P(
    PngFolder, ReplayToolFaults,
    testing::Values(OutputFault{.name = "FullDevice",
                                .args = {"--frames", "20", "--png", "/dev/full"},
                                .errors = "zemrak-replay: /dev/full: not a folder\n"},
                    OutputFault{.name = "UnderAFile",
                                .args = {"--frames", "20", "--png", "file/d"},
                                .prepare = makeFile,
                                .errors = "zemrak-replay: file: not a folder\n",
                                .namesAfter = {"file"}},
                    OutputFault{.name = "InAReadOnlyFolder",
                                .args = {"--frames", "20", "--png", "ro/d"},
                                .prepare = makeReadOnlyFolder,
                                .asUser = true,
                                .errors = "zemrak-replay: ro/d: Permission denied\n",
                                .namesAfter = {"ro"}},
                    OutputFault{.name = "ReadOnly",
                                .args = {"--frames", "20", "--png", "ro"},
                                .prepare = makeReadOnlyFolder,
                                .asUser = true,
                                .errors = "zemrak-replay: ro/frame-000000.png: Permission denied\n",
                                .namesAfter = {"ro"}},
                    OutputFault{.name = "LinkToNothing",
                                .args = {"--frames", "20", "--png", "pd"},
                                .prepare = makeLinkToNothing,
                                .errors = "zemrak-replay: pd: a link to nothing\n",
                                .namesAfter = {"pd"}},
                    OutputFault{.name = "DiskFullDuringTheRun",
                                .args = {"--frames", "20", "--png", "d"},
                                .fileSizeLimit = 500,
                                .errors = "zemrak-replay: d/frame-000001.png: File too large\n",
                                .namesAfter = {"d"}},
                    OutputFault{.name = "NameTakenByAFolder",
                                .args = {"--frames", "20", "--png", "d"},
                                .prepare = makeFolderAtThirdPicture,
                                .errors = "zemrak-replay: d/frame-000003.png: Is a directory\n",
                                .namesAfter = {"d", "d/frame-000001.png", "d/frame-000002.png",
                                               "d/frame-000003.png"}},
                    OutputFault{.name = "StandardOutputClosed",
                                .args = {"--frames", "20", "--png", "d", "--png-frames", "2,4"},
                                .output = StandardOutput::closed,
                                .status = 0,
                                .namesAfter = {"d", "d/frame-000002.png", "d/frame-000004.png"}}),
    [](const auto& info) { return info.param.name; });

// Unlike a trace, a sound that could not be completed leaves no x.wav, whether its own disk filled
// up or another output failed. At 48000 samples of 2 bytes a second, the limit of 300000 bytes is
// passed after little more than 3 seconds of sound.
INSTANTIATE_TEST_SUITE_P(
    WavFile, ReplayToolFaults,
    testing::Values(OutputFault{.name = "FullDevice",
                                .args = {"--frames", "20", "--wav", "/dev/full"},
                                .errors = fullDevice},
                    OutputFault{.name = "UnderAFile",
                                .args = {"--frames", "20", "--wav", "file/x.wav"},
                                .prepare = makeFile,
                                .errors = "zemrak-replay: file/x.wav: Not a directory\n",
                                .namesAfter = {"file"}},
                    OutputFault{.name = "ReadOnlyFolder",
                                .args = {"--frames", "20", "--wav", "ro/x.wav"},
                                .prepare = makeReadOnlyFolder,
                                .asUser = true,
                                .errors = "zemrak-replay: ro/x.wav: Permission denied\n",
                                .namesAfter = {"ro"}},
                    // As the trace refuses it, not replaced by a file of another mode.
                    OutputFault{.name = "ReadOnlyFileOfTheUsersOwn",
                                .args = {"--frames", "20", "--wav", "x.wav"},
                                .prepare = makeReadOnlyWav,
                                .asUser = true,
                                .errors = "zemrak-replay: x.wav: Permission denied\n",
                                .namesAfter = {"x.wav"}},
                    // Found before the first frame: no picture is made.
                    OutputFault{.name = "AnotherUsersFileInAStickyFolder",
                                .args = {"--frames", "20", "--png", "d", "--wav", "shared/x.wav"},
                                .prepare = makeOthersWavInAStickyFolder,
                                .asUser = true,
                                .needsRoot = true,
                                .errors = "zemrak-replay: shared/x.wav: another user's file in a "
                                          "folder where only its owner may replace it\n",
                                .namesAfter = {"d", "shared", "shared/x.wav"}},
                    OutputFault{.name = "NameTooLong",
                                .args = {"--frames", "20", "--png", "d", "--wav", longName},
                                .errors = "zemrak-replay: " + longName + ": File name too long\n",
                                .namesAfter = {"d"}},
                    OutputFault{.name = "DiskFullDuringTheRun",
                                .args = {"--frames", "200", "--wav", "x.wav"},
                                .fileSizeLimit = 300'000,
                                .errors = "zemrak-replay: x.wav: File too large\n"},
                    OutputFault{.name = "AnotherOutputFails",
                                .args = {"--frames", "20", "--wav", "x.wav", "--png", "d",
                                         "--trace", "/dev/full"},
                                .errors = fullDevice,
                                .namesAfter = {"d"}},
                    OutputFault{.name = "StandardOutputClosed",
                                .args = {"--frames", "20", "--wav", "x.wav"},
                                .output = StandardOutput::closed,
                                .status = 0,
                                .namesAfter = {"x.wav"}}),
    [](const auto& info) { return info.param.name; });

// The state is written after the run; a file that cannot be made is known before the first frame.
INSTANTIATE_TEST_SUITE_P(
    SaveStateFile, ReplayToolFaults,
    testing::Values(OutputFault{.name = "FullDevice",
                                .args = {"--frames", "20", "--save-state", "/dev/full"},
                                .errors = fullDevice},
                    OutputFault{.name = "UnderAFile",
                                .args = {"--frames", "20", "--save-state", "file/s.state"},
                                .prepare = makeFile,
                                .errors = "zemrak-replay: file/s.state: Not a directory\n",
                                .namesAfter = {"file"}},
                    OutputFault{.name = "ReadOnlyFolder",
                                .args = {"--frames", "20", "--save-state", "ro/s.state"},
                                .prepare = makeReadOnlyFolder,
                                .asUser = true,
                                .errors = "zemrak-replay: ro/s.state: Permission denied\n",
                                .namesAfter = {"ro"}},
                    OutputFault{.name = "DiskFull",
                                .args = {"--frames", "20", "--save-state", "s.state"},
                                .fileSizeLimit = 100'000,
                                .errors = "zemrak-replay: s.state: File too large\n"},
                    OutputFault{.name = "ToStandardOutputClosed",
                                .args = {"--frames", "20", "--save-state", "-"},
                                .output = StandardOutput::closed,
                                .errors = stdoutClosed},
                    OutputFault{.name = "AnotherOutputFails",
                                .args = {"--frames", "20", "--save-state", "s.state", "--trace",
                                         "/dev/full"},
                                .errors = fullDevice}),
    [](const auto& info) { return info.param.name; });

// A sound on a stream has no file to name, so the messages speak of standard output, and s.keys is
// all that may be in the folder afterwards.
INSTANTIATE_TEST_SUITE_P(WavToStandardOutput, ReplayToolFaults,
                         testing::Values(OutputFault{.name = "FullDevice",
                                                     .args = {"--frames", "20", "--wav", "-"},
                                                     .output = StandardOutput::fullDevice,
                                                     .errors = stdoutFull},
                                         OutputFault{.name = "Closed",
                                                     .args = {"--frames", "20", "--wav", "-"},
                                                     .output = StandardOutput::closed,
                                                     .errors = stdoutClosed}),
                         [](const auto& info) { return info.param.name; });

// Ended by a signal in the middle of its work, the tool leaves no temporary file, and its
// status says which signal ended it.
TEST_F(ReplayTool, ASignalLeavesNoTemporaryFile) {
    const auto temporaryFiles = [&] {
        std::vector<std::string> hidden;
        for (const std::string& name : namesUnder(folder())) {
            // namesUnder gives paths relative to the folder, such as "d/frame-000001.png", so the
            // last part has to be looked at to find a hidden file in a subfolder.
            if (fs::path(name).filename().string().starts_with(".")) {
                hidden.push_back(name);
            }
        }
        return hidden;
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ToolRun toolRun;
        // No --frames here: the run has to be long enough for the signal to reach it while it
        // works.
        toolRun.args = {"--wav", "x.wav", "--png", "d", "s.keys"};
        // runTool calls this after the fork and before waitpid, so the process id still belongs to
        // the tool even if it has ended already.
        toolRun.whileRunning = [&](pid_t tool) {
            // The sound's file is staged before the first frame and stays so to the end; the
            // pictures' come and go, so only the folder's top is looked at while the tool runs.
            const auto soundStaged = [&] {
                // Errors go into the error_code because the tool changes the folder during the
                // search; the overloads without it would throw. A failed search counts as not
                // found, and the loop below tries again.
                std::error_code gone;
                for (auto entry = fs::directory_iterator(folder(), gone);
                     !gone && entry != fs::directory_iterator(); entry.increment(gone)) {
                    if (entry->path().filename().string().starts_with(".x.wav.")) {
                        return true;
                    }
                }
                return false;
            };
            while (!soundStaged()) {
                usleep(1000);
            }
            kill(tool, signal);
        };
        const ToolResult result = run(toolRun);
        EXPECT_EQ(result.status, 128 + signal);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>{}) << strsignal(signal);
        EXPECT_FALSE(fs::exists(folder() / "x.wav"));
        // Pictures finished before the signal stay in "d" by design of the cases above, so the
        // folder is cleared for the next signal.
        fs::remove_all(folder() / "d");
    }
}

// A trace another program is writing is left whole, before anything runs.
TEST_F(ReplayTool, ATraceAnotherProgramWritesIsRefused) {
    // Keeps an exclusive lock on the file until the test's end, so the tool meets it for the whole
    // of its run.
    const HeldFile held(folder() / "t.json");
    const ToolResult result = run({"--frames", "20", "--png", "d", "--trace", "t.json", "s.keys"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.errors, "zemrak-replay: t.json: another program is writing it\n");
    // The line is still there, so the tool did not empty the file before it found the lock taken.
    // "d" in the next check is there without pictures: no frame was drawn.
    EXPECT_EQ(fileText(folder() / "t.json"), HeldFile::line);
    EXPECT_EQ(namesUnder(folder()), (std::vector<std::string>{"d", "s.keys", "t.json"}));
}

// A trace stopped by a full disk holds the lines before the failure, as a full run wrote them.
TEST_F(ReplayTool, TraceCutByAFullDiskIsTheStartOfTheWholeTrace) {
    ASSERT_EQ(run({"--frames", "1000", "--trace", "whole.json", "s.keys"}).status, 0);
    ToolRun cut;
    cut.args = {"--frames", "1000", "--trace", "cut.json", "s.keys"};
    cut.fileSizeLimit = 200'000;
    ASSERT_EQ(run(cut).status, 3);
    const std::string whole = fileText(folder() / "whole.json");
    const std::string part = fileText(folder() / "cut.json");
    // The size limit lets a write fill the file up to its last allowed byte, and fails only what
    // goes past it. So the part has exactly 200000 bytes and may end in the middle of a line,
    // which is why bytes are compared and not lines.
    EXPECT_EQ(part.size(), 200'000u);
    EXPECT_EQ(whole.substr(0, part.size()), part);
}

// Needs four bytes from `at` on and does not check for them. The bytes 24 00 01 00, in
// hexadecimal, give 0x24 + 0x10000 = 65572. The cast to unsigned char comes first because a byte
// from 0x80 up would otherwise be negative where char is signed, and fill the higher bits with
// ones.
std::uint32_t littleEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// Written straight to a pipe or under a temporary name, the WAV is the same, and its header
// tells its length from the start.
TEST_F(ReplayTool, WavIsTheSameOnAStreamAsInAFile) {
    ASSERT_EQ(run({"--frames", "60", "--wav", "x.wav", "s.keys"}).status, 0);
    const ToolResult streamed = run({"--frames", "60", "--wav", "-", "s.keys"});
    ASSERT_EQ(streamed.status, 0);
    const std::string file = fileText(folder() / "x.wav");
    EXPECT_EQ(streamed.output, file);
    // Must hold before the header is read: a file of 44 bytes or fewer would have no sound after
    // the header, and a shorter one no length fields to read.
    ASSERT_GT(file.size(), 44u);
    // The field at 4 counts what follows the first 8 bytes of a RIFF file; the one at 40 counts
    // the sound data alone, after the header's 44 bytes.
    EXPECT_EQ(littleEndianAt(file, 4), file.size() - 8);
    EXPECT_EQ(littleEndianAt(file, 40), file.size() - 44);
}

// The sound runs from the moment the run starts to a tenth of a second after its end, which
// after Esc is the end of the exit cue's last tone: 16 units for a tone of half a tick.
TEST_F(ReplayTool, WavLastsToTheEndOfTheExitCue) {
    std::ofstream(folder() / "esc.keys") << "2 esc\n";
    ASSERT_EQ(run({"--trace", "t.json", "--wav", "x.wav", "esc.keys"}).status, 0);
    const std::vector<std::string> lines = linesOf(fileText(folder() / "t.json"));
    // ... ,[f,0.5,U]]} with U the last tone's start.
    const std::string& exit = lines.back();
    ASSERT_TRUE(exit.ends_with("]]}")) << exit;
    // Five characters are skipped to reach U, and the three of "]]}" are left off the end:
    // ",0.5,12345]]}" gives "12345". If the last tone does not have this form, the text cut out is
    // not all digits, and the check below stops the test.
    const std::size_t startAt = exit.rfind(",0.5,") + 5;
    const std::string lastToneStart = exit.substr(startAt, exit.size() - 3 - startAt);
    ASSERT_TRUE(allDigits(lastToneStart)) << exit;
    const std::int64_t noonHundredths = 12LL * 360000;
    // Noon is 4320000 hundredths, and 4320000 * 1193180 / 6553600 is 786520 whole ticks, the
    // fraction dropped. At 32 units a tick the start is 25168640. The product is about 5 * 10^12,
    // so it needs the 64 bits.
    const std::int64_t startUnits = 32 * (noonHundredths * 1193180 / 6553600);
    const std::int64_t endUnits = std::stoll(lastToneStart) + 16;
    // A unit lasts 65536 / 1193180 / 32 = 512 / 298295 s; a time's sample is the first at or
    // after it.
    const std::int64_t numerator = (endUnits - startUnits) * 48000 * 512;
    // Adding the divisor less one rounds up to the first sample at or after the end. One unit
    // would be 24576000 / 298295 = 82.4, so 83 samples. The 4800 are the closing tenth of a second
    // at 48000 samples a second.
    const std::int64_t samples = (numerator + 298295 - 1) / 298295 + 4800;
    const std::string wav = fileText(folder() / "x.wav");
    // A header of 44 bytes, then 2 bytes for each sample.
    EXPECT_EQ(wav.size(), 44 + 2 * static_cast<std::size_t>(samples));
    EXPECT_EQ(littleEndianAt(wav, 40), 2 * samples);
}

// The script is read twice, once to check it and once to run it: a pipe cannot be read again, so
// what it gave is kept in a file without a name, which nothing can leave behind.
TEST_F(ReplayTool, ReadsTheScriptAlikeFromAFileStandardInputAndAPipe) {
    std::string script;
    // The step of 7 makes odd and even frames alternate: 3 enter, 10 right up, 17 enter. So lines
    // with one keystroke and with two are both read.
    for (int frame = 3; frame < 2000; frame += 7) {
        script += std::to_string(frame) + (frame % 2 == 0 ? " right up\n" : " enter\n");
    }
    std::ofstream(folder() / "long.keys") << script;
    fs::create_directory(root_ / "tmp");
    const std::vector<std::string> traceArgs{"--frames", "2000", "--trace", "-"};
    ToolRun fromFile;
    fromFile.args = traceArgs;
    fromFile.args.emplace_back("long.keys");
    const ToolResult file = run(fromFile);
    ASSERT_EQ(file.status, 0) << file.errors;
    // Frames 1 to 2000 and the line for frame 0. Checked on the run from a file, since the others
    // are only compared with it.
    ASSERT_EQ(linesOf(file.output).size(), 2001U);
    for (const bool throughPipe : {false, true}) {
        ToolRun fromInput;
        fromInput.args = traceArgs;
        fromInput.args.emplace_back("-");
        fromInput.input = script;
        fromInput.inputThroughPipe = throughPipe;
        // This list replaces the whole environment: the tool sees TMPDIR and nothing else. It can
        // still be started, as execve takes the program's path as given and searches no PATH.
        fromInput.environment = {"TMPDIR=" + (root_ / "tmp").string()};
        const ToolResult input = run(fromInput);
        EXPECT_EQ(input.status, 0) << input.errors;
        EXPECT_TRUE(input.output == file.output) << "through a pipe: " << throughPipe;
        // "tmp" lies outside the tool's folder and is used by these runs alone, so any name in it
        // would be a copy left behind.
        EXPECT_TRUE(namesUnder(root_ / "tmp").empty());
    }
}

TEST_F(ReplayTool, SaysWhereAPipedScriptCannotBeKept) {
    ToolRun piped;
    piped.args = {"--trace", "t.json", "-"};
    piped.input = "3 enter\n";
    piped.inputThroughPipe = true;
    // The folder named here is never made, and the script itself is valid, so keeping the copy is
    // the one step that can fail. That counts as a refusal, status 2, and t.json must not appear.
    piped.environment = {"TMPDIR=" + (root_ / "missing").string()};
    const ToolResult result = run(piped);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "zemrak-replay: standard input: cannot keep a copy to read again in " +
                                 (root_ / "missing").string() + ": No such file or directory\n");
    EXPECT_EQ(namesUnder(folder()), std::vector<std::string>{"s.keys"});
}

// Two million frames, a line each: held a piece at a time, the script costs no more memory than
// a short one. The picture of the last frame shows that the run got there.
TEST_F(ReplayTool, ReplaysALongScriptInLittleMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's own memory would be counted as the tool's";
#endif
    constexpr long long frames = 2'000'000;
    // The script is about 24.9 million bytes, some 24300 KiB, so a tool that held all of it would
    // go well past this limit.
    constexpr long peakKiB = 10'000;
    {
        // The block closes the file, and so writes out the stream's buffer, before the tool reads
        // it.
        std::ofstream script(folder() / "long.keys");
        for (long long frame = 1; frame <= frames; ++frame) {
            script << frame << (frame % 3 == 0 ? " up\n" : " right\n");
        }
    }
    ToolRun longRun;
    // Only the last frame is pictured, which spares the other files. Its number has seven digits,
    // so the name grows past the usual six.
    longRun.args = {"--png", "d", "--png-frames", std::to_string(frames), "long.keys"};
    // Makes runTool start the tool under zemrak-peak-memory; the file lies with the streams,
    // outside the tool's folder.
    longRun.peakMemoryFile = streams() / "peak";
    const ToolResult result = run(longRun);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(fs::exists(folder() / "d" / "frame-2000000.png"));
    EXPECT_LT(std::stol(fileText(streams() / "peak")), peakKiB);
}

// Where a run ends without --frames, and what is said of lines it never reached: a recording
// ends with its last frame line, where its session ended; a key script runs 100000 frames, or on
// to its last line. Lines past an Esc mean that a recording no longer replays; of a key script
// they are only said to be left untyped.
TEST_F(ReplayTool, EndsWhereTheScriptDoesAndReportsLinesPastAnEsc) {
    struct Case {
        std::string name;
        std::string script;
        std::vector<std::string> args;
        int status;
        std::size_t traceLines;  // the exit line included
        std::string errors;
    };
    const std::vector<Case> cases{
        {"RecordingCut", "0 at:1000000\n3 enter\n7 up\n", {}, 0, 8, ""},
        {"RecordingCutShorterByFrames",
         "0 at:1000000\n3 enter\n7 up\n",
         {"--frames", "5"},
         0,
         6,
         ""},
        {"RecordingLongerByFrames", "0 at:1000000\n3 enter\n7 up\n", {"--frames", "9"}, 0, 10, ""},
        {"RecordingEndsWithEsc", "0 at:1000000\n3 enter\n9 esc\n", {}, 0, 11, ""},
        {"RecordingGoesOnPastEsc",
         "0 at:1000000\n3 enter\n9 esc\n# more\n12 up\n13 down\n",
         {},
         4,
         11,
         "zemrak-replay: k.keys:5: the recording no longer replays: Esc ended the run in frame 9, "
         "but the recording goes on to frame 12\n"},
        {"KeyScriptGoesOnPastEsc",
         "3 enter\n9 esc\n12 up\n",
         {},
         0,
         11,
         "zemrak-replay: k.keys:3: Esc ended the run in frame 9: the keystrokes from this line on "
         "were never typed\n"},
        {"KeyScriptPastEscBeyondFrames",
         "3 enter\n9 esc\n12 up\n",
         {"--frames", "10"},
         0,
         11,
         "zemrak-replay: k.keys:3: Esc ended the run in frame 9: the keystrokes from this line on "
         "were never typed\n"},
        {"KeyScriptCutByFrames", "3 enter\n9 esc\n", {"--frames", "4"}, 0, 5, ""},
    };
    for (const Case& c : cases) {
        std::ofstream(folder() / "k.keys") << c.script;
        ToolRun toolRun;
        toolRun.args = c.args;
        // The trace options and the script go after the case's own arguments; the lines of the
        // trace come from standard output, so only k.keys is written anew for each case.
        toolRun.args.insert(toolRun.args.end(), {"--trace", "-", "k.keys"});
        const ToolResult result = run(toolRun);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(linesOf(result.output).size(), c.traceLines) << c.name;
        EXPECT_EQ(result.errors, c.errors) << c.name;
    }
}

// A name in the picture folder clashes only with a picture of a frame the run goes through: from
// the one after its save state to its last, which without --frames the script decides.
TEST_F(ReplayTool, PictureNamesClashWithTheFramesTheRunGoesThrough) {
    std::ofstream(folder() / "far.keys") << "3 enter\n100002 up\n";
    // The state covers frames up to 40, so a run that loads it draws its first picture at frame
    // 41.
    ASSERT_EQ(run({"--frames", "40", "--save-state", "s.state", "s.keys"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Frame 100002 is reached through the script's last line, so its picture clashes; --frames 3
    // ends far before 100003. After the saved state 41 is drawn and clashes, while 40 lies behind
    // the run and is free for the trace.
    const std::vector<Case> cases{
        {{"--png", "pd", "--trace", "pd/frame-100002.png", "far.keys"}, 2},
        {{"--png", "pd", "--trace", "pd/frame-100003.png", "--frames", "3", "far.keys"}, 0},
        {{"--png", "pd", "--trace", "pd/frame-000041.png", "--load-state", "s.state", "--frames",
          "41", "s.keys"},
         2},
        {{"--png", "pd", "--trace", "pd/frame-000040.png", "--load-state", "s.state", "--frames",
          "41", "s.keys"},
         0},
    };
    for (const Case& c : cases) {
        const ToolResult result = run(c.args);
        // Index 3 is the trace's name, so the cases must keep --png and --trace first in their
        // arguments.
        EXPECT_EQ(result.status, c.status) << c.args[3] << ": " << result.errors;
        // A trace or picture left by one case must not be there for the next; if the folder was
        // never made, remove_all does nothing.
        fs::remove_all(folder() / "pd");
    }
}

// A key script whose last line comes after the 100000th frame is played to that line.
TEST_F(ReplayTool, KeyScriptRunsOnToALineBeyondTheDefaultLength) {
    std::ofstream(folder() / "far.keys") << "3 enter\n100002 up\n";
    // The range reaches one frame beyond the script's last line, so the single picture shows both
    // that frame 100002 was played and that the run stopped there.
    const ToolResult result = run({"--png", "d", "--png-frames", "100002-100003", "far.keys"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(namesUnder(folder() / "d"), std::vector<std::string>{"frame-100002.png"});
}

}  // namespace
}  // namespace zemrak
