#pragma once

#include <ctime>
#include <string>

#include "platform/page.hpp"

namespace zemrak {

// zemrak-YYYYMMDD-HHMMSS.png for the local time given.
std::string screenshotFileName(const std::tm& localTime);

// Writes the page into the current folder, each pixel 5 wide and 6 high (1600 x 1200, the 4:3
// shape), and says on standard error where it went or why it could not.
void saveScreenshot(const Page& page);

}  // namespace zemrak
