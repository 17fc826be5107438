#include "hosts/sdl/screenshot.hpp"

#include <gtest/gtest.h>

namespace zemrak {
namespace {

TEST(SdlScreenshot, NamedAfterTheLocalDateAndTime) {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    EXPECT_EQ(screenshotFileName(local), "zemrak-20240102-030405.png");
}

}  // namespace
}  // namespace zemrak
