#include "hosts/shared/file_identity.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "hosts/shared/standard_streams.hpp"

namespace zemrak {

namespace {

// As many links in a row as the system itself follows.
constexpr int linkHops = 40;

std::pair<dev_t, ino_t> nodeOf(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

}  // namespace

bool FileIdentity::sameAs(const FileIdentity& other) const {
    if (!stream.empty() || !other.stream.empty()) {
        return stream == other.stream || (node && node == other.node);
    }
    if (node || other.node) {
        return node == other.node;
    }
    return resolved == other.resolved;
}

std::filesystem::path resolvedPath(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
    // What is left unresolved ends in a link to nothing, or names nothing at all.
    for (int hop = 0; hop < linkHops && std::filesystem::is_symlink(resolved, ignored); ++hop) {
        std::error_code unreadable;
        const std::filesystem::path target = std::filesystem::read_symlink(resolved, unreadable);
        if (unreadable) {
            break;
        }
        resolved = std::filesystem::weakly_canonical(resolved.parent_path() / target, ignored);
    }
    return resolved;
}

FileIdentity identify(std::string_view path, StreamRole role) {
    FileIdentity identity;
    struct stat status {};
    if (path == "-") {
        const bool output = role == StreamRole::output;
        identity.stream = output ? standardOutputName : standardInputName;
        // Redirected to a file, the stream is that file too.
        if (fstat(output ? STDOUT_FILENO : STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
            identity.node = nodeOf(status);
        }
        return identity;
    }
    if (stat(std::string(path).c_str(), &status) == 0) {
        identity.node = nodeOf(status);
        return identity;
    }
    identity.resolved = resolvedPath(path);
    return identity;
}

}  // namespace zemrak
