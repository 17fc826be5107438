#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zemrak {

// A recording that no longer replays: the run has come apart from the session it recorded,
// at the line of this mark. what() says what was expected and found.
class RecordingMismatch : public std::runtime_error {
public:
    RecordingMismatch(std::int64_t line, const std::string& what)
        : std::runtime_error(what), line_(line) {}

    std::int64_t line() const { return line_; }

private:
    std::int64_t line_;
};

}  // namespace zemrak
