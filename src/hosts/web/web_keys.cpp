#include "hosts/web/web_keys.hpp"

#include <array>
#include <utility>

namespace zemrak {

namespace {

constexpr std::array<std::pair<std::string_view, NamedKey>, 8> namedKeys{{
    {"ArrowUp", NamedKey::up},
    {"ArrowDown", NamedKey::down},
    {"ArrowLeft", NamedKey::left},
    {"ArrowRight", NamedKey::right},
    {"Enter", NamedKey::enter},
    {"Escape", NamedKey::escape},
    {"F11", NamedKey::f11},
    {"F12", NamedKey::f12},
}};

}  // namespace

KeyPress keyPressOf(std::string_view domKey, bool alt) {
    for (const auto& [name, key] : namedKeys) {
        if (name == domKey) {
            return {key, alt};
        }
    }
    return {NamedKey::other, alt};
}

}  // namespace zemrak
