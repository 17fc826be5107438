/*
 * Passes what is written on to another stream while gathering it into lines, so that the last
 * finished line can be taken once.
 */
#include "hosts/sdl/noted_errors.hpp"

#include <utility>

namespace zemrak {

std::optional<std::string> NotedErrors::takeLine() {
    return std::exchange(last_, std::nullopt);
}

NotedErrors::int_type NotedErrors::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        return traits_type::not_eof(character);
    }
    const char text = traits_type::to_char_type(character);
    xsputn(&text, 1);
    return character;
}

std::streamsize NotedErrors::xsputn(const char* text, std::streamsize count) {
    through_.write(text, count);
    for (std::streamsize i = 0; i < count; ++i) {
        if (text[i] == '\n') {
            // Moving the line out leaves line_ empty for the next; a finished line not yet taken
            // is replaced.
            last_ = std::exchange(line_, {});
            through_.flush();
        } else {
            line_ += text[i];
        }
    }
    return count;
}

}  // namespace zemrak
