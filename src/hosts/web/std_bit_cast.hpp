#pragma once

// Debian's emscripten ships a libc++ without std::bit_cast although its compiler has the
// builtin behind it; the browser build includes this ahead of every file.
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
