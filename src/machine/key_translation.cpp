#include "machine/key_translation.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zemrak {

namespace {

using Code = std::optional<Keystroke>;

constexpr Code c(int code) {
    return Keystroke::character(static_cast<std::uint8_t>(code));
}
constexpr Code x(int scanCode) {
    return Keystroke::extended(static_cast<std::uint8_t>(scanCode));
}
constexpr Code none = std::nullopt;

struct NamedRow {
    PcKey key;
    Code plain, shift, ctrl, alt;
};

// The keys of the PC keyboard that type the same whatever the layout. The grey arrows and
// their block keep their plain codes under Alt, so that a thumb resting on Alt still steers.
// clang-format off
constexpr std::array<NamedRow, 25> namedRows{{
    // key            plain    shift    ctrl     alt
    {PcKey::escape,    c(27),   c(27),   c(27),   none},
    {PcKey::backspace, c(8),    c(8),    c(127),  none},
    {PcKey::tab,       c(9),    x(15),   none,    none},
    {PcKey::enter,     c(13),   c(13),   c(10),   none},
    {PcKey::space,     c(32),   c(32),   c(32),   c(32)},
    {PcKey::f1,        x(59),   x(84),   x(94),   x(104)},
    {PcKey::f2,        x(60),   x(85),   x(95),   x(105)},
    {PcKey::f3,        x(61),   x(86),   x(96),   x(106)},
    {PcKey::f4,        x(62),   x(87),   x(97),   x(107)},
    {PcKey::f5,        x(63),   x(88),   x(98),   x(108)},
    {PcKey::f6,        x(64),   x(89),   x(99),   x(109)},
    {PcKey::f7,        x(65),   x(90),   x(100),  x(110)},
    {PcKey::f8,        x(66),   x(91),   x(101),  x(111)},
    {PcKey::f9,        x(67),   x(92),   x(102),  x(112)},
    {PcKey::f10,       x(68),   x(93),   x(103),  x(113)},
    {PcKey::insert,    x(82),   x(82),   none,    x(82)},
    {PcKey::del,       x(83),   x(83),   none,    x(83)},
    {PcKey::home,      x(71),   x(71),   x(119),  x(71)},
    {PcKey::end,       x(79),   x(79),   x(117),  x(79)},
    {PcKey::pageUp,    x(73),   x(73),   x(132),  x(73)},
    {PcKey::pageDown,  x(81),   x(81),   x(118),  x(81)},
    {PcKey::up,        x(72),   x(72),   none,    x(72)},
    {PcKey::down,      x(80),   x(80),   none,    x(80)},
    {PcKey::left,      x(75),   x(75),   x(115),  x(75)},
    {PcKey::right,     x(77),   x(77),   x(116),  x(77)},
}};
// clang-format on

// Each keypad key: its character with Num Lock, and the grey key it is without (keypad 5
// is none of them and types nothing then).
struct KeypadRow {
    PcKey key;
    char character;
    PcKey grey;
};

constexpr std::array<KeypadRow, 11> keypadRows{{
    {PcKey::keypad0, '0', PcKey::insert},
    {PcKey::keypad1, '1', PcKey::end},
    {PcKey::keypad2, '2', PcKey::down},
    {PcKey::keypad3, '3', PcKey::pageDown},
    {PcKey::keypad4, '4', PcKey::left},
    {PcKey::keypad5, '5', PcKey::other},
    {PcKey::keypad6, '6', PcKey::right},
    {PcKey::keypad7, '7', PcKey::home},
    {PcKey::keypad8, '8', PcKey::up},
    {PcKey::keypad9, '9', PcKey::pageUp},
    {PcKey::keypadPoint, '.', PcKey::del},
}};

// Alt with a letter gives the letter key's scan code: the rows of the keyboard, from Q, A
// and Z on.
constexpr std::array<std::pair<std::string_view, int>, 3> letterRows{{
    {"qwertyuiop", 16},
    {"asdfghjkl", 30},
    {"zxcvbnm", 44},
}};

// Ctrl with a key that is not a letter: the control characters of the ASCII table where the
// PC has them.
constexpr std::array<std::pair<char, Code>, 6> ctrlSigns{{
    {'[', c(27)},
    {'\\', c(28)},
    {']', c(29)},
    {'6', c(30)},
    {'-', c(31)},
    {'2', x(3)},
}};

// The upper half of code page 437 that a keyboard can type: accented letters and signs, by
// their Unicode code points. The line-drawing characters (176 to 223) have no key.
// clang-format off
constexpr std::array<std::pair<char32_t, std::uint8_t>, 80> codePage437Upper{{
    {U'Ç', 128}, {U'ü', 129}, {U'é', 130}, {U'â', 131}, {U'ä', 132}, {U'à', 133}, {U'å', 134},
    {U'ç', 135}, {U'ê', 136}, {U'ë', 137}, {U'è', 138}, {U'ï', 139}, {U'î', 140}, {U'ì', 141},
    {U'Ä', 142}, {U'Å', 143}, {U'É', 144}, {U'æ', 145}, {U'Æ', 146}, {U'ô', 147}, {U'ö', 148},
    {U'ò', 149}, {U'û', 150}, {U'ù', 151}, {U'ÿ', 152}, {U'Ö', 153}, {U'Ü', 154}, {U'¢', 155},
    {U'£', 156}, {U'¥', 157}, {U'₧', 158}, {U'ƒ', 159}, {U'á', 160}, {U'í', 161}, {U'ó', 162},
    {U'ú', 163}, {U'ñ', 164}, {U'Ñ', 165}, {U'ª', 166}, {U'º', 167}, {U'¿', 168}, {U'⌐', 169},
    {U'¬', 170}, {U'½', 171}, {U'¼', 172}, {U'¡', 173}, {U'«', 174}, {U'»', 175}, {U'α', 224},
    {U'ß', 225}, {U'Γ', 226}, {U'π', 227}, {U'Σ', 228}, {U'σ', 229}, {U'µ', 230}, {U'τ', 231},
    {U'Φ', 232}, {U'Θ', 233}, {U'Ω', 234}, {U'δ', 235}, {U'∞', 236}, {U'φ', 237}, {U'ε', 238},
    {U'∩', 239}, {U'≡', 240}, {U'±', 241}, {U'≥', 242}, {U'≤', 243}, {U'⌠', 244}, {U'⌡', 245},
    {U'÷', 246}, {U'≈', 247}, {U'°', 248}, {U'∙', 249}, {U'·', 250}, {U'√', 251}, {U'ⁿ', 252},
    {U'²', 253}, {U'■', 254}, {U'\u00A0', 255},
}};
// clang-format on

KeyMeaning typed(Code keystroke) {
    return {HostCommand::none, keystroke, false};
}

KeyMeaning namedKeyMeaning(PcKey key, bool shift, bool ctrl, bool alt) {
    const auto row = std::find_if(namedRows.begin(), namedRows.end(),
                                  [key](const NamedRow& entry) { return entry.key == key; });
    if (row == namedRows.end()) {
        return {};
    }
    if (alt) {
        return typed(row->alt);
    }
    if (ctrl) {
        return typed(row->ctrl);
    }
    return typed(shift ? row->shift : row->plain);
}

KeyMeaning keypadMeaning(const KeypadRow& row, const KeyPress& press) {
    // Alt with the keypad's digits composes a character code on the PC, typed once Alt is let
    // go: nothing the game would read as a key of its own.
    if (press.alt) {
        return {};
    }
    if (press.ctrl) {
        return namedKeyMeaning(row.grey, false, true, false);
    }
    // Shift turns Num Lock around while it is held.
    if (press.numLock != press.shift) {
        return typed(c(row.character));
    }
    return namedKeyMeaning(row.grey, false, false, false);
}

Code altCharacter(char character) {
    for (const auto& [letters, firstScanCode] : letterRows) {
        const std::size_t at = letters.find(character);
        if (at != std::string_view::npos) {
            return x(firstScanCode + static_cast<int>(at));
        }
    }
    if (character >= '1' && character <= '9') {
        return x(120 + (character - '1'));
    }
    if (character == '0') {
        return x(129);
    }
    if (character == '-') {
        return x(130);
    }
    if (character == '=') {
        return x(131);
    }
    return none;
}

Code ctrlCharacter(char character) {
    if (character >= 'a' && character <= 'z') {
        return c(character - 'a' + 1);
    }
    for (const auto& [sign, code] : ctrlSigns) {
        if (sign == character) {
            return code;
        }
    }
    return none;
}

// The one code point of `utf8`, or none when it holds anything else.
std::optional<char32_t> onlyCodePoint(std::string_view utf8) {
    if (utf8.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(utf8[0]);
    std::size_t length = 1;
    char32_t point = lead;
    if (lead >= 0xF0) {
        length = 4;
        point = lead & 0x07U;
    } else if (lead >= 0xE0) {
        length = 3;
        point = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        length = 2;
        point = lead & 0x1FU;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    if (utf8.size() != length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[i]);
        if ((next & 0xC0U) != 0x80U) {
            return std::nullopt;
        }
        point = (point << 6) | (next & 0x3FU);
    }
    return point;
}

}  // namespace

KeyMeaning meaningOf(const KeyPress& press) {
    switch (press.key) {
        case PcKey::f11:
            return {HostCommand::toggleFullscreen, none, false};
        case PcKey::f12:
            return {HostCommand::screenshot, none, false};
        case PcKey::enter:
            if (press.alt) {
                return {HostCommand::toggleFullscreen, none, false};
            }
            break;
        case PcKey::other:
            if (press.alt) {
                return typed(altCharacter(press.character));
            }
            if (press.ctrl) {
                return typed(ctrlCharacter(press.character));
            }
            return {HostCommand::none, none, true};
        default:
            break;
    }
    for (const KeypadRow& row : keypadRows) {
        if (row.key == press.key) {
            return keypadMeaning(row, press);
        }
    }
    return namedKeyMeaning(press.key, press.shift, press.ctrl, press.alt);
}

std::optional<Keystroke> keystrokeForText(std::string_view utf8) {
    const std::optional<char32_t> point = onlyCodePoint(utf8);
    if (!point) {
        return std::nullopt;
    }
    if (*point >= U' ' && *point <= U'~') {
        return Keystroke::character(static_cast<std::uint8_t>(*point));
    }
    for (const auto& [unicode, code] : codePage437Upper) {
        if (unicode == *point) {
            return Keystroke::character(code);
        }
    }
    return std::nullopt;
}

}  // namespace zemrak
