#pragma once

#include <stdexcept>
#include <string>

namespace zemrak {

// An output that cannot be written. what() reads "NAME: reason", the name escaped for a message.
class WriteError : public std::runtime_error {
public:
    WriteError(const std::string& name, const std::string& reason);

    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The system's reason for the failure in errno, in words.
std::string systemReason(int error);

}  // namespace zemrak
