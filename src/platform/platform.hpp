#pragma once

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/generator.hpp"
#include "platform/host.hpp"
#include "platform/keyboard_buffer.hpp"
#include "platform/speaker.hpp"

namespace zemrak {

// The machine the game runs on: its services, over one host.
struct Platform {
    explicit Platform(Host& host) : host(host) {}

    float clock() const { return clockReader.read(host.now()); }

    Host& host;
    Display display;
    KeyboardBuffer keyboard;
    Speaker speaker;
    Generator generator;
    mutable ClockReader clockReader;  // a cache: reading the clock changes nothing
};

}  // namespace zemrak
