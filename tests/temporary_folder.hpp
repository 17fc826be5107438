/*
 * Gives a test a uniquely named folder that lives as long as the object, and lists what a folder
 * holds. The constructor creates the folder or throws, and the destructor restores owner
 * permissions before deleting the tree.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace zemrak {

// A fresh folder for one test, removed with all it holds, read-only parts included.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = ::testing::TempDir() + "zemrak_test_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder like " + pattern);
        }
        // mkdtemp has replaced the six X characters in place, so the pattern now holds the real
        // name.
        path_ = pattern;
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        // The top folder comes first, since it must be readable before the walk below can list it.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        // The walk yields a folder before descending into it, so the permissions added here
        // already apply when it is opened.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every entry under `folder`, as relative paths, sorted.
inline std::vector<std::string> namesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    // Directory order is unspecified; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zemrak
