/*
 * Joins an escaped excerpt of the name to the reason for what(), and keeps the reason alone for
 * reason().
 */
#include "hosts/shared/write_error.hpp"

#include <cstring>

#include "machine/escaped_text.hpp"

namespace zemrak {

WriteError::WriteError(const std::string& name, const std::string& reason)
    : std::runtime_error(escapedExcerpt(name, nameExcerptBytes) + ": " + reason), reason_(reason) {}

std::string systemReason(int error) {
    return std::strerror(error);
}

}  // namespace zemrak
