// Any bytes as a command line (arguments split at NUL bytes) and as a frame list: the parsers
// return options or a list, or throw UsageError with a short message, and never crash, hang or
// throw anything else. A list that parses holds every frame it names.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "hosts/replay/replay_options.hpp"

namespace {

// The longest a message may grow: the parsers quote the input only in short excerpts.
constexpr std::size_t maxMessageBytes = 1000;

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        if (end == text.size()) {
            return parts;
        }
        start = end + 1;
    }
}

void checkMessage(const zemrak::UsageError& error) {
    if (std::string_view(error.what()).size() > maxMessageBytes) {
        __builtin_trap();
    }
}

void commandLine(std::string_view text) {
    const std::vector<std::string_view> args = splitAt(text, '\0');
    try {
        const zemrak::ReplayOptions options = zemrak::parseReplayOptions(args);
        if (!options.help && !options.version && options.scriptPath.empty()) {
            __builtin_trap();  // a run always has its script
        }
    } catch (const zemrak::UsageError& error) {
        checkMessage(error);
    }
}

void frameList(std::string_view text) {
    try {
        const zemrak::FrameList list = zemrak::FrameList::parse(text);
        for (const std::string_view item : splitAt(text, ',')) {
            for (const std::string_view end : splitAt(item, '-')) {
                long long frame = 0;
                std::from_chars(end.data(), end.data() + end.size(), frame);
                if (!list.contains(frame)) {
                    __builtin_trap();
                }
            }
        }
    } catch (const zemrak::UsageError& error) {
        checkMessage(error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    commandLine(text);
    frameList(text);
    return 0;
}
