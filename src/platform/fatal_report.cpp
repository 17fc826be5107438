/*
 * Draws both lines on the drawing page before show() makes them visible together.
 */
#include "platform/fatal_report.hpp"

namespace zemrak {

void drawFatalReport(Display& display, const FatalError& error) {
    display.clear();
    display.print(error.what());
    display.print(FatalError::farewell);
    display.show();
}

}  // namespace zemrak
