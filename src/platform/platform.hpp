#pragma once

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/generator.hpp"
#include "platform/host.hpp"
#include "platform/host_time.hpp"
#include "platform/keyboard_buffer.hpp"
#include "platform/speaker.hpp"

namespace zemrak {

// The machine the game runs on: its services, over one host.
struct Platform {
    explicit Platform(Host& host) : host(host), time(host) {}

    float clock() const { return time.clock(); }

    Host& host;
    // The host's time, waits and key collection: every call that moves the time goes through it.
    HostTime time;
    Display display;
    KeyboardBuffer keyboard;
    Speaker speaker;
    Generator generator;
    // The states of range draws at the clock's current seed word.
    RangePairTable rangePairs;
};

}  // namespace zemrak
