/*
 * Finds the key script's word for a keystroke, first in the table of names and then from its
 * codes.
 */
#include "machine/key_words.hpp"

namespace zemrak {

std::string keyWord(Keystroke keystroke) {
    // Names go first: otherwise the right arrow would come out as ext:N.
    for (const auto& [name, named] : namedKeyWords) {
        if (named == keystroke) {
            return std::string(name);
        }
    }
    if (keystroke.code == 0) {
        return "ext:" + std::to_string(keystroke.scanCode);
    }
    constexpr std::uint8_t firstPrintable = 33;  // space has its name
    constexpr std::uint8_t lastPrintable = 126;
    if (keystroke.code >= firstPrintable && keystroke.code <= lastPrintable) {
        return {'\'', static_cast<char>(keystroke.code), '\''};
    }
    return "char:" + std::to_string(keystroke.code);
}

}  // namespace zemrak
