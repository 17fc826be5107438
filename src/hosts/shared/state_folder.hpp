#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zemrak {

// The folder where the game keeps what it leaves behind for the player, as the XDG base
// directories have it: $XDG_STATE_HOME/zemrak when that is an absolute path, else
// $HOME/.local/state/zemrak; nothing when neither is set. The arguments are the variables'
// values, null when unset.
std::optional<std::filesystem::path> stateFolder(const char* xdgStateHome, const char* home);

// The recording of the last session played, in the state folder.
inline constexpr std::string_view lastSessionName = "last-session.keys";

}  // namespace zemrak
