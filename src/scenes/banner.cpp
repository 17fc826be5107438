#include "scenes/banner.hpp"

#include <cstddef>

namespace zemrak {

namespace {

// Turns a line drawn with '#' for a full block and ':' for a light shade into code page 437.
template <std::size_t Size>
constexpr std::array<char, Size - 1> inBlocks(const char (&art)[Size]) {
    constexpr char fullBlock = '\xDB';
    constexpr char lightShade = '\xB0';
    std::array<char, Size - 1> line{};
    for (std::size_t i = 0; i < line.size(); ++i) {
        line[i] = art[i] == '#' ? fullBlock : art[i] == ':' ? lightShade : art[i];
    }
    return line;
}

constexpr auto row1 = inBlocks("   #####:###:#:  #:###:  ##: #:  #:");
constexpr auto row2 = inBlocks("   #: ##:#:  ##:##:#: #:#: #:#: ##:");
constexpr auto row3 = inBlocks("   ##:   ##: #:#:#:###: ####:###:#:");
constexpr auto row4 = inBlocks("   #####:###:#:  #:#: #:#: #:#:   ###:");

}  // namespace

const std::array<std::string_view, 4> titleBanner{{
    {row1.data(), row1.size()},
    {row2.data(), row2.size()},
    {row3.data(), row3.size()},
    {row4.data(), row4.size()},
}};

}  // namespace zemrak
