#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zemrak {

// A save state file that cannot be read. what() reads "NAME: reason".
class UnreadableSaveState : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the save state file at `path`, "-" being standard input: no more than one byte
// beyond the size of a save state, enough for the machine to refuse a longer file as such.
// Throws UnreadableSaveState.
std::vector<std::uint8_t> readSaveStateFile(const std::string& path);

}  // namespace zemrak
