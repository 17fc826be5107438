/*
 * Writes a page as an enlarged PNG under a name made from the local time. The image is encoded
 * once into a staged file, which is then offered one name after another until a free one is found.
 * Failures leave writeScreenshot as exceptions, and saveScreenshot turns them into a line on
 * standard error.
 */
#include "hosts/sdl/screenshot.hpp"

#include <iostream>
#include <stdexcept>

#include "hosts/shared/png_writer.hpp"
#include "hosts/shared/staged_file.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"
#include "machine/local_time_text.hpp"

namespace zemrak {

namespace {

constexpr int screenshotScaleX = 5;
constexpr int screenshotScaleY = 6;
// Far more than F12 can be pressed in one second.
constexpr int namesPerSecond = 10000;

}  // namespace

std::string screenshotFileName(const std::tm& localTime) {
    return formattedLocalTime("zemrak-%Y%m%d-%H%M%S.png", localTime);
}

std::filesystem::path writeScreenshot(const Page& page, const std::filesystem::path& folder,
                                      const std::tm& localTime) {
    std::filesystem::path first = folder / screenshotFileName(localTime);
    StagedFile file(first, StagedFile::Existing::kept);
    encodePagePng(file, page, screenshotScaleX, screenshotScaleY);
    if (file.publishUnlessTaken(first)) {
        return first;
    }
    const std::string stem = first.stem().string();
    // The plain name counts as the first, so the numbered ones run from 2 to 10000: a second
    // screenshot at 12:30:05 ends in -123005-2.png.
    for (int number = 2; number <= namesPerSecond; ++number) {
        std::filesystem::path name = folder / (stem + "-" + std::to_string(number) + ".png");
        if (file.publishUnlessTaken(name)) {
            return name;
        }
    }
    throw WriteError(first.string(), "every name for this second is taken");
}

void saveScreenshot(const Page& page) {
    try {
        const std::filesystem::path saved = writeScreenshot(page, ".", localTimeNow());
        // With an error code, absolute() reports failure instead of throwing, and the message then
        // names the relative path.
        std::error_code noFolder;
        const std::filesystem::path where = std::filesystem::absolute(saved, noFolder);
        std::cerr << "zemrak: screenshot saved to "
                  << escapedExcerpt((noFolder ? saved : where.lexically_normal()).string(),
                                    nameExcerptBytes)
                  << '\n';
    } catch (const std::exception& error) {
        std::cerr << "zemrak: no screenshot: " << error.what() << '\n';
    }
}

}  // namespace zemrak
