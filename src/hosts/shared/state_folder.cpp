#include "hosts/shared/state_folder.hpp"

namespace zemrak {

std::optional<std::filesystem::path> stateFolder(const char* xdgStateHome, const char* home) {
    // A relative path in the variable is to be ignored, as the base directories say.
    if (xdgStateHome != nullptr && std::filesystem::path(xdgStateHome).is_absolute()) {
        return std::filesystem::path(xdgStateHome) / "zemrak";
    }
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "state" / "zemrak";
    }
    return std::nullopt;
}

}  // namespace zemrak
