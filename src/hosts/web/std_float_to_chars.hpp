#pragma once

// Debian's emscripten ships a libc++ whose std::to_chars writes whole numbers only; the
// browser build includes this ahead of every file, so that the trace writes floating-point
// numbers exactly as the other builds do.
#include <charconv>
#include <system_error>

#include "machine/shortest_number.hpp"

namespace std {

inline to_chars_result to_chars(char* first, char* /*last*/, float value) {
    return {zemrak::writeShortest(first, value), errc{}};
}
inline to_chars_result to_chars(char* first, char* /*last*/, double value) {
    return {zemrak::writeShortest(first, value), errc{}};
}

}  // namespace std
