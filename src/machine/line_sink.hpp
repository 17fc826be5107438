#pragma once

#include <string_view>

namespace zemrak {

// Where the lines of a stream go as they are made (a recording, a trace): a file, the page.
class LineSink {
public:
    LineSink() = default;
    LineSink(const LineSink&) = delete;
    LineSink& operator=(const LineSink&) = delete;
    virtual ~LineSink() = default;

    // One line, without its newline.
    virtual void writeLine(std::string_view line) = 0;
    // Makes the lines written so far last through a power cut, where the medium can.
    virtual void sync() {}
};

}  // namespace zemrak
