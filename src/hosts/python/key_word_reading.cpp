/*
 * Turns key words given as text into keystrokes, along one checked path for a single word and for
 * a whole line. Both public functions go through readAsFrameLine, which puts the text behind frame
 * number 1, parses that as a script and takes back the keys of frame 1. What the parser refuses
 * comes out as std::invalid_argument, like the checks made here.
 */
#include "hosts/python/key_word_reading.hpp"

#include <stdexcept>
#include <string>

#include "machine/escaped_text.hpp"
#include "machine/key_script.hpp"

namespace zemrak {

namespace {

// The script reader itself reads the words, as the line of a frame: so the words mean here
// exactly what they mean in a key script.
std::vector<Keystroke> readAsFrameLine(std::string_view line) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
        throw std::invalid_argument("an empty key word");
    }
    // A line break would begin a second script line, whose keys would belong to no frame that is
    // read back here.
    if (line.find_first_of("\r\n") != std::string_view::npos) {
        throw std::invalid_argument("key words are one line: '" + escapedExcerpt(line) +
                                    "' holds a line break");
    }
    KeyScript script;
    try {
        script = parseKeyScript("1 " + std::string(line));
    } catch (const ScriptError& error) {
        throw std::invalid_argument(error.reason());
    }
    // A frame's line can also carry a time mark or a generator check. The result has room for
    // keystrokes alone, so either one is refused rather than dropped.
    if (script.timeMarkFor(1) != nullptr || script.generatorCheckFor(1) != nullptr) {
        throw std::invalid_argument("'" + escapedExcerpt(line) +
                                    "' holds a recording's mark, not key words");
    }
    const auto keys = script.keysFor(1);
    if (keys.empty()) {
        throw std::invalid_argument("'" + escapedExcerpt(line) + "' holds no key word");
    }
    return {keys.begin(), keys.end()};
}

}  // namespace

Keystroke readKeyWord(std::string_view word) {
    const std::vector<Keystroke> keys = readAsFrameLine(word);
    if (keys.size() != 1) {
        throw std::invalid_argument("'" + escapedExcerpt(word) + "' is not one key word");
    }
    return keys.front();
}

std::vector<Keystroke> readKeyWords(std::string_view line) {
    // A blank line means no keys here and gives an empty list, where readAsFrameLine would throw.
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
        return {};
    }
    return readAsFrameLine(line);
}

}  // namespace zemrak
