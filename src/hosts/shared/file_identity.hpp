#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace zemrak {

// Which file a name stands for, as far as can be told before anything is written, so that two
// names of one file are found however they are spelled: through "./", "..", or links, also a
// link to a file not made yet.
struct FileIdentity {
    std::string_view stream;                      // a standard stream, for "-"
    std::optional<std::pair<dev_t, ino_t>> node;  // a file that exists
    std::filesystem::path resolved;               // a file not there yet, every link followed

    bool sameAs(const FileIdentity& other) const;
};

enum class StreamRole { input, output };

// `role` says which standard stream "-" stands for.
FileIdentity identify(std::string_view path, StreamRole role);

// The absolute path with every link followed, also a link to nothing, which leads to where the
// file would be made; as far as it can be followed.
std::filesystem::path resolvedPath(const std::filesystem::path& path);

}  // namespace zemrak
