#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "machine/key_script.hpp"

namespace zemrak {

// The recording in the file, or nothing when it cannot be read or is not a key script, which
// `errors` is told as "zemrak: FILE[:LINE]: why".
std::optional<KeyScript> readRecording(const std::string& path, std::ostream& errors);

}  // namespace zemrak
