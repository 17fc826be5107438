// The browser's keys, by the names of its key events and the modifiers it reports, to the PC's
// codes, whatever the layout.
#include "hosts/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "expected_keys.hpp"

namespace zemrak {
namespace {

KeyPress held(bool shift, bool ctrl, bool alt) {
    KeyPress press;
    press.shift = shift;
    press.ctrl = ctrl;
    press.alt = alt;
    // Anything else in the modifiers must not matter.
    press.key = PcKey::f1;
    press.character = 'x';
    return press;
}
const KeyPress none = held(false, false, false);
const KeyPress shift = held(true, false, false);
const KeyPress ctrl = held(false, true, false);
const KeyPress alt = held(false, false, true);

struct WebKeyCase {
    const char* key;
    const char* code;
    KeyPress modifiers;
    KeyMeaning meaning;
};

// clang-format off
const WebKeyCase webKeyCases[] = {
    {"ArrowLeft",  "ArrowLeft",   none,  types(ext(75))},
    {"ArrowRight", "ArrowRight",  none,  types(ext(77))},
    {"ArrowUp",    "ArrowUp",     none,  types(ext(72))},
    {"ArrowDown",  "ArrowDown",   none,  types(ext(80))},
    {"ArrowLeft",  "Numpad4",     none,  types(ext(75))},
    {"Enter",      "NumpadEnter", none,  types(chr(13))},
    {"Enter",      "Enter",       ctrl,  types(chr(10))},
    {" ",          "Space",       none,  types(chr(32))},
    {" ",          "Space",       alt,   types(chr(32))},
    {"Escape",     "Escape",      none,  types(chr(27))},
    {"Tab",        "Tab",         shift, types(ext(15))},
    {"PageDown",   "PageDown",    ctrl,  types(ext(118))},
    {"End",        "End",         ctrl,  types(ext(117))},
    {"F11",        "F11",         none,  {HostCommand::toggleFullscreen, std::nullopt, false}},
    {"Enter",      "Enter",       alt,   {HostCommand::toggleFullscreen, std::nullopt, false}},
    {"a",          "KeyA",        none,  typesText},
    {"A",          "KeyA",        shift, typesText},
    {"4",          "Numpad4",     none,  typesText},
    {"a",          "KeyA",        ctrl,  types(chr(1))},
    {"a",          "KeyA",        alt,   types(ext(30))},
    {"A",          "KeyA",        held(true, true, false), types(chr(1))},
    {"a",          "KeyA",        held(false, true, true), types(ext(30))},
    // A French layout: the letter printed on the key, where the US layout has Q.
    {"a",          "KeyQ",        alt,   types(ext(30))},
    // Alt and Shift change what a key types; its place on the keyboard says which it is.
    {"\u00e5",     "KeyA",        alt,   types(ext(30))},
    {"&",          "Digit1",      alt,   types(ext(120))},
    {"-",          "Minus",       ctrl,  types(chr(31))},
    {"=",          "Equal",       alt,   types(ext(131))},
    {"\\",         "Backslash",   ctrl,  types(chr(28))},
    {"[",          "BracketLeft", ctrl,  types(chr(27))},
    {"]",          "BracketRight", ctrl, types(chr(29))},
    {"Shift",      "ShiftLeft",   shift, typesText},
};
// clang-format on

TEST(WebKeys, EachKeyEventGivesThePcCode) {
    for (const WebKeyCase& c : webKeyCases) {
        EXPECT_EQ(meaningOf(keyPressOf(c.key, c.code, c.modifiers)), c.meaning)
            << c.key << " " << c.code << (c.modifiers.shift ? " shift" : "")
            << (c.modifiers.ctrl ? " ctrl" : "") << (c.modifiers.alt ? " alt" : "");
    }
}

}  // namespace
}  // namespace zemrak
