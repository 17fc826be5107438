#pragma once

#include <string>
#include <string_view>

namespace zemrak {

// How messages name the standard streams that "-" stands for.
inline constexpr std::string_view standardInputName = "standard input";
inline constexpr std::string_view standardOutputName = "standard output";

// The name a message gives the script or an output: the path, or the stream "-" stands for.
std::string scriptName(std::string_view path);
std::string outputName(std::string_view path);

// A standard stream closed when the program starts would lend its number to the next file
// opened, and what is meant for the stream would land in that file. So each closed one is
// taken by /dev/null, opened the wrong way round: using it fails as on a closed stream.
void occupyClosedStandardStreams();

}  // namespace zemrak
