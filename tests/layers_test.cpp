// Every include of the program's sources read against the stack of folders: a file may include
// its own folder and the folders below it, never one above or beside it, and nothing below the
// hosts may include anything but the standard library.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder's height in the stack; two folders of one height stand side by side, and neither
// may include the other.
const std::map<std::string, int> heights = {
    {"platform", 0},     {"world", 1},     {"effects", 2},   {"rules", 3},
    {"scenes", 3},       {"core", 4},      {"machine", 5},   {"hosts/shared", 6},
    {"hosts/replay", 7}, {"hosts/sdl", 7}, {"hosts/web", 7}, {"hosts/libretro", 7},
    {"hosts/python", 7},
};
// The height of hosts/shared, the lowest of the hosts. It must change along with the table:
// folders below this height may include only the standard library in angle brackets.
constexpr int lowestHostHeight = 6;

// The folder of the stack a path under src/ belongs to: the first part, or the first two under
// hosts/.
std::string layerOf(const std::string& relative) {
    const std::size_t slash = relative.find('/');
    // A file directly under src/ gets the empty name, which the table does not hold, so its
    // includes are reported.
    if (slash == std::string::npos) {
        return "";
    }
    std::string layer = relative.substr(0, slash);
    if (layer == "hosts") {
        const std::size_t second = relative.find('/', slash + 1);
        // For "hosts/sdl/sdl_video.hpp" the slashes are at 5 and 9, which gives "hosts/sdl". A
        // file directly in hosts/ has no second slash and gives "hosts", which is not in the
        // table.
        layer = relative.substr(0, second == std::string::npos ? slash : second);
    }
    return layer;
}

std::optional<int> heightOf(const std::string& layer) {
    const auto found = heights.find(layer);
    if (found == heights.end()) {
        return std::nullopt;
    }
    return found->second;
}

// What is wrong with one include of a file in `layer`, else nothing.
std::optional<std::string> faultOf(const std::string& layer, bool quoted,
                                   const std::string& included) {
    const std::optional<int> height = heightOf(layer);
    // Comes before the other rules, so that a new folder has to be given a height before its files
    // may include anything.
    if (!height) {
        return "the file's folder " + layer + " is not in the stack";
    }
    // Angle brackets are judged by spelling alone: <vector> passes, <unistd.h> fails for its dot
    // and <sys/stat.h> for both signs. C headers such as <stdio.h> fail too.
    if (!quoted) {
        // Standard C++ headers have no extension and no folder.
        if (*height < lowestHostHeight &&
            (included.find('.') != std::string::npos || included.find('/') != std::string::npos)) {
            return "<" + included + "> is not the standard library, and only hosts may use more";
        }
        return std::nullopt;
    }
    // Quoted names are read as paths from src/, so a neighbour must be named with its folder; a
    // bare "orbs.hpp" is in no folder of the stack.
    const std::string target = layerOf(included);
    const std::optional<int> targetHeight = heightOf(target);
    if (!targetHeight) {
        return "\"" + included + "\" is in no folder of the stack";
    }
    // The folder itself is compared by name first, since its height equals its own and would
    // otherwise count as beside. From rules at 3, world at 1 is allowed and scenes at 3 is not.
    if (target == layer || *targetHeight < *height) {
        return std::nullopt;
    }
    return "\"" + included + "\" is in " + target +
           (*targetHeight == *height ? ", beside " : ", above ") + layer;
}

// The header an include line names, and whether it is quoted; nothing for other lines.
struct Included {
    bool quoted;
    std::string name;
};
// Looks at a single line without preprocessing: includes in every branch of an #if count, and one
// behind // does not, as the line then starts with a slash.
std::optional<Included> includedBy(std::string_view line) {
    // Shortens the view itself, so each step below works on what is left. Blanks are allowed
    // before the #, after it and after the word include.
    const auto skipBlanks = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipBlanks();
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line.remove_prefix(std::string_view("include").size());
    skipBlanks();
    // Also drops an include whose header is given by a macro, as there is no name to judge.
    if (line.empty() || (line.front() != '"' && line.front() != '<')) {
        return std::nullopt;
    }
    const bool quoted = line.front() == '"';
    // The search starts at 1 to pass the opening sign. In "a/b.hpp" with its quotes the closing
    // one is at 8, and the 7 characters from 1 on are the name.
    const std::size_t end = line.find(quoted ? '"' : '>', 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    // The name is copied, because the line is only a view of a buffer that faultsIn overwrites
    // with the next line.
    return Included{quoted, std::string(line.substr(1, end - 1))};
}

std::vector<std::string> faultsIn(const fs::path& sources) {
    std::vector<std::string> faults;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) {
            continue;
        }
        // The generic form has forward slashes on every platform, which layerOf relies on.
        const std::string relative = fs::relative(entry.path(), sources).generic_string();
        const std::string layer = layerOf(relative);
        std::ifstream file(entry.path());
        std::string line;
        // Counts every line read, not just includes, so that the report points at the right place.
        for (int number = 1; std::getline(file, line); ++number) {
            const std::optional<Included> included = includedBy(line);
            if (!included) {
                continue;
            }
            if (const auto fault = faultOf(layer, included->quoted, included->name)) {
                faults.push_back("src/" + relative + ":" + std::to_string(number) + ": " + *fault);
            }
        }
    }
    return faults;
}

TEST(Layers, EveryIncludeRunsDownTheStack) {
    const std::vector<std::string> faults = faultsIn(fs::path(ZEMRAK_SOURCE_DIR) / "src");
    // Gathers all faults into one message, so that a single run shows everything to be mended.
    std::string report;
    for (const std::string& fault : faults) {
        report += fault + "\n";
    }
    EXPECT_TRUE(faults.empty()) << report;
}

struct IncludeCase {
    const char* layer;
    bool quoted;
    const char* included;
    bool allowed;
};

class LayerRule : public testing::TestWithParam<IncludeCase> {};

// Tries the rule on made-up includes. The test of the real sources passes when nothing is
// reported, so it cannot show that a forbidden include would be noticed.
TEST_P(LayerRule, AllowsOnlyItsOwnFolderAndThoseBelow) {
    const IncludeCase& c = GetParam();
    EXPECT_EQ(!faultOf(c.layer, c.quoted, c.included).has_value(), c.allowed)
        << c.layer << " including " << c.included;
}

// Side by side folders are tried in both directions, rules to scenes and scenes to rules. The last
// case names a folder that the table does not hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerRule,
    testing::Values(IncludeCase{"rules", true, "rules/orbs.hpp", true},
                    IncludeCase{"rules", true, "world/game.hpp", true},
                    IncludeCase{"rules", true, "platform/display.hpp", true},
                    IncludeCase{"rules", true, "scenes/flight_scene.hpp", false},
                    IncludeCase{"scenes", true, "rules/orbs.hpp", false},
                    IncludeCase{"world", true, "scenes/sprite_data.hpp", false},
                    IncludeCase{"core", true, "rules/phases.hpp", true},
                    IncludeCase{"core", true, "machine/trace.hpp", false},
                    IncludeCase{"hosts/sdl", true, "hosts/shared/png_writer.hpp", true},
                    IncludeCase{"hosts/sdl", true, "hosts/replay/replay_options.hpp", false},
                    IncludeCase{"hosts/shared", true, "hosts/sdl/sdl_video.hpp", false},
                    IncludeCase{"hosts/web", true, "machine/machine.hpp", true},
                    IncludeCase{"machine", false, "vector", true},
                    IncludeCase{"machine", false, "unistd.h", false},
                    IncludeCase{"platform", false, "sys/stat.h", false},
                    IncludeCase{"hosts/shared", false, "png.h", true},
                    IncludeCase{"rules", true, "objects/orbs.hpp", false}));

}  // namespace
