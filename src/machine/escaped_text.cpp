/*
 * Works through the cut text a byte at a time, so maxBytes limits the bytes read, while escapes
 * can make the result up to four times as long.
 */
#include "machine/escaped_text.hpp"

namespace zemrak {

std::string escapedExcerpt(std::string_view text, std::size_t maxBytes) {
    const std::string_view shown = text.substr(0, maxBytes);
    std::string excerpt;
    excerpt.reserve(shown.size() + 3);
    for (const char c : shown) {
        // Plain char may be signed; unsigned, byte 0x9b picks digits 9 and 11 below.
        const auto code = static_cast<unsigned char>(c);
        if (c == '\\') {
            excerpt += "\\\\";
        } else if (code >= 32 && code <= 126) {
            excerpt += c;
        } else {
            excerpt += "\\x";
            excerpt += "0123456789abcdef"[code >> 4];
            excerpt += "0123456789abcdef"[code & 15];
        }
    }
    if (shown.size() < text.size()) {
        excerpt += "...";
    }
    return excerpt;
}

}  // namespace zemrak
