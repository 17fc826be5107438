#include "hosts/shared/folders.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "hosts/shared/write_error.hpp"

namespace zemrak {

namespace {

// Nothing, when `part` is a folder or a link to one; else what is wrong with it.
void requireFolder(const std::filesystem::path& part, const struct stat& entry) {
    if (S_ISDIR(entry.st_mode)) {
        return;
    }
    if (S_ISLNK(entry.st_mode)) {
        struct stat target {};
        if (stat(part.c_str(), &target) == 0) {
            if (S_ISDIR(target.st_mode)) {
                return;
            }
        } else {
            throw WriteError(part.string(),
                             errno == ENOENT ? "a link to nothing" : systemReason(errno));
        }
    }
    throw WriteError(part.string(), "not a folder");
}

}  // namespace

void createFolders(const std::filesystem::path& folder, mode_t mode) {
    std::filesystem::path part;
    for (const std::filesystem::path& name : folder) {
        if (name.empty()) {
            continue;  // after a final slash
        }
        part /= name;
        struct stat entry {};
        if (lstat(part.c_str(), &entry) == 0) {
            requireFolder(part, entry);
            continue;
        }
        if (errno != ENOENT) {
            throw WriteError(part.string(), systemReason(errno));
        }
        // Made meanwhile by another program is as good.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            throw WriteError(part.string(), systemReason(errno));
        }
        if (lstat(part.c_str(), &entry) != 0) {
            throw WriteError(part.string(), systemReason(errno));
        }
        requireFolder(part, entry);
    }
}

}  // namespace zemrak
