#include "hosts/web/web_keys.hpp"

#include <array>
#include <utility>

namespace zemrak {

namespace {

constexpr std::array<std::pair<std::string_view, PcKey>, 27> namedKeys{{
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {"Enter", PcKey::enter},
    {" ", PcKey::space},
    {"F1", PcKey::f1},
    {"F2", PcKey::f2},
    {"F3", PcKey::f3},
    {"F4", PcKey::f4},
    {"F5", PcKey::f5},
    {"F6", PcKey::f6},
    {"F7", PcKey::f7},
    {"F8", PcKey::f8},
    {"F9", PcKey::f9},
    {"F10", PcKey::f10},
    {"F11", PcKey::f11},
    {"F12", PcKey::f12},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::del},
    {"Home", PcKey::home},
    {"End", PcKey::end},
    {"PageUp", PcKey::pageUp},
    {"PageDown", PcKey::pageDown},
    {"ArrowUp", PcKey::up},
    {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left},
    {"ArrowRight", PcKey::right},
}};

// The keys that are not letters but give a code with Ctrl or Alt, by where they sit.
constexpr std::array<std::pair<std::string_view, char>, 5> signKeys{{
    {"Minus", '-'},
    {"Equal", '='},
    {"BracketLeft", '['},
    {"BracketRight", ']'},
    {"Backslash", '\\'},
}};

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The character Ctrl and Alt combine with: the letter the layout puts on the key, or else
// what the key's place has on the PC keyboard (Alt and Shift change what the key types).
char comboCharacter(std::string_view domKey, std::string_view domCode) {
    if (domKey.size() == 1 &&
        ((domKey[0] >= 'a' && domKey[0] <= 'z') || (domKey[0] >= 'A' && domKey[0] <= 'Z'))) {
        return lowerCase(domKey[0]);
    }
    constexpr std::string_view letterPrefix = "Key";
    constexpr std::string_view digitPrefix = "Digit";
    if ((domCode.starts_with(letterPrefix) && domCode.size() == letterPrefix.size() + 1) ||
        (domCode.starts_with(digitPrefix) && domCode.size() == digitPrefix.size() + 1)) {
        return lowerCase(domCode.back());
    }
    for (const auto& [code, sign] : signKeys) {
        if (code == domCode) {
            return sign;
        }
    }
    return 0;
}

}  // namespace

KeyPress keyPressOf(std::string_view domKey, std::string_view domCode, KeyPress modifiers) {
    KeyPress press = modifiers;
    press.key = PcKey::other;
    press.character = 0;
    for (const auto& [name, key] : namedKeys) {
        if (name == domKey) {
            press.key = key;
            return press;
        }
    }
    press.character = comboCharacter(domKey, domCode);
    return press;
}

}  // namespace zemrak
