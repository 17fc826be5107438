#include "hosts/sdl/screenshot.hpp"

#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "hosts/shared/png_writer.hpp"

namespace zemrak {

namespace {

constexpr int screenshotScaleX = 5;
constexpr int screenshotScaleY = 6;

}  // namespace

std::string screenshotFileName(const std::tm& localTime) {
    std::array<char, 32> name{};
    const std::size_t length =
        std::strftime(name.data(), name.size(), "zemrak-%Y%m%d-%H%M%S.png", &localTime);
    return std::string(name.data(), length);
}

void saveScreenshot(const Page& page) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = screenshotFileName(local);
    try {
        writePagePng(name, page, screenshotScaleX, screenshotScaleY);
        std::error_code noFolder;
        const std::filesystem::path where = std::filesystem::absolute(name, noFolder);
        std::cerr << "zemrak: screenshot saved to " << (noFolder ? name : where.string()) << '\n';
    } catch (const std::exception& error) {
        std::cerr << "zemrak: no screenshot: " << error.what() << '\n';
    }
}

}  // namespace zemrak
