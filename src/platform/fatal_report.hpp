#pragma once

#include "platform/display.hpp"
#include "platform/fatal_error.hpp"

namespace zemrak {

// Shows the failure like the PC's own report of a failed request, on a cleared screen. The
// host then shows the page and waits for a key before the program ends.
void drawFatalReport(Display& display, const FatalError& error);

}  // namespace zemrak
