/*
 * Sorts key presses into commands for the host and keystrokes for the game, while printable
 * characters come in separately as text. The functions keep no state.
 */
#include "hosts/shared/key_translation.hpp"

namespace zemrak {

HostCommand hostCommandFor(const KeyPress& press) {
    switch (press.key) {
        case NamedKey::enter:
            return press.alt ? HostCommand::toggleFullscreen : HostCommand::none;
        case NamedKey::f11:
            return HostCommand::toggleFullscreen;
        case NamedKey::f12:
            return HostCommand::screenshot;
        default:
            return HostCommand::none;
    }
}

std::optional<Keystroke> keystrokeFor(const KeyPress& press) {
    // Asking for host commands first keeps Alt+Enter from the game, while plain Enter passes on to
    // the switch below.
    if (hostCommandFor(press) != HostCommand::none) {
        return std::nullopt;
    }
    switch (press.key) {
        case NamedKey::up:
            return Keystroke::extended(keys::up);
        case NamedKey::down:
            return Keystroke::extended(keys::down);
        case NamedKey::left:
            return Keystroke::extended(keys::left);
        case NamedKey::right:
            return Keystroke::extended(keys::right);
        case NamedKey::enter:
            return Keystroke::character(keys::enter);
        case NamedKey::escape:
            return Keystroke::character(keys::escape);
        default:
            return std::nullopt;
    }
}

std::optional<Keystroke> keystrokeForText(std::string_view utf8) {
    constexpr char firstPrintable = ' ';
    constexpr char lastPrintable = '~';
    // The size is in bytes, so an accented letter, two or more bytes in UTF-8, is refused, as is
    // empty text or several characters at once.
    if (utf8.size() != 1 || utf8[0] < firstPrintable || utf8[0] > lastPrintable) {
        return std::nullopt;
    }
    return Keystroke::character(static_cast<std::uint8_t>(utf8[0]));
}

}  // namespace zemrak
