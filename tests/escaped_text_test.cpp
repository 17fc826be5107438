/*
 * Pins how text is made printable for display, and where long text is cut. Bytes outside printable
 * ASCII become \x and two hex digits, one byte at a time.
 */
#include "machine/escaped_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zemrak {
namespace {

TEST(EscapedExcerpt, ShowsPrintableTextAndEscapesTheRest) {
    // The backslash is doubled so that literal text cannot pass for an escape. The string with a
    // zero byte gives its length, 8, or it would end at that byte.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"enter 'a' ~", "enter 'a' ~"},
        {"", ""},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"tab\there\nnewline\r", "tab\\x09here\\x0anewline\\x0d"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(escapedExcerpt(text), shown) << shown;
    }
}

TEST(EscapedExcerpt, CutsLongTextAndMarksTheCut) {
    EXPECT_EQ(escapedExcerpt("abcdef", 6), "abcdef");
    // The limit counts the kept text, not the three dots: 7 characters become 6 plus the mark.
    // Without a limit given, 40 are kept.
    EXPECT_EQ(escapedExcerpt("abcdefg", 6), "abcdef...");
    EXPECT_EQ(escapedExcerpt(std::string(1'000'000, 'x')), std::string(40, 'x') + "...");
}

}  // namespace
}  // namespace zemrak
