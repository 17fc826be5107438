#pragma once

#include <string_view>

#include "hosts/web/page_bridge.hpp"
#include "machine/line_sink.hpp"

namespace zemrak {

// The lines of the session's recording or trace, handed to the page, which keeps them.
class PageLines final : public LineSink {
public:
    using Send = void (*)(const char* line, int length);

    explicit PageLines(Send send) : send_(send) {}

    void writeLine(std::string_view line) override {
        send_(line.data(), static_cast<int>(line.size()));
    }

private:
    Send send_;
};

}  // namespace zemrak
