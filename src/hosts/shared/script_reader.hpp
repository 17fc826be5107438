#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zemrak {

// More than any run can use; a script is read whole, and an endless input must not be.
inline constexpr std::size_t maxScriptBytes = std::size_t{256} << 20;

// A script that cannot be read. what() reads "NAME: reason".
class UnreadableScript : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole text of the script at `path`, "-" being standard input, read in one go.
// Throws UnreadableScript.
std::string readScript(const std::string& path);

}  // namespace zemrak
