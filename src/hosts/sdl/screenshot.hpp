#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/page.hpp"

namespace zemrak {

// zemrak-YYYYMMDD-HHMMSS.png for the local time given.
std::string screenshotFileName(const std::tm& localTime);

// Writes the page into `folder`, each pixel 5 wide and 6 high (1600 x 1200, the 4:3 shape),
// under the name for the local time, or, when a file has that name, with -2, -3 and so on
// before ".png": a screenshot never replaces another. The file appears only once complete.
// Returns its path; throws WriteError.
std::filesystem::path writeScreenshot(const Page& page, const std::filesystem::path& folder,
                                      const std::tm& localTime);

// Writes the page into the current folder, and says on standard error where it went or why it
// could not.
void saveScreenshot(const Page& page);

}  // namespace zemrak
