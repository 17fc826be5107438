#pragma once

#include <sys/types.h>

#include <filesystem>

namespace zemrak {

// Makes the folder and each one above it that is missing, with `mode` as far as the umask
// allows. Throws WriteError naming the part of the path in the way and why: "not a folder" for
// a file, "a link to nothing" for a link whose target is missing, or the system's reason.
void createFolders(const std::filesystem::path& folder, mode_t mode);

}  // namespace zemrak
