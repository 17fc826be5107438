// Any bytes at all as a key script: the reader returns frames or throws ScriptError, and never
// crashes, hangs or throws anything else; and it reads the same frames and the same fault
// whether the bytes come at once or one at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_script.hpp"
#include "machine/script_frames.hpp"

namespace {

// The bytes a byte at a time: every line, word, quote and "\r\n" is cut somewhere.
class ByteSource final : public zemrak::ScriptSource {
public:
    explicit ByteSource(std::string_view text) : text_(text) {}
    std::string_view read() override {
        const std::string_view piece = text_.substr(0, 1);
        text_.remove_prefix(piece.size());
        return piece;
    }

private:
    std::string_view text_;
};

// Everything the reader hands out, and the fault it ends with, as one text.
std::string readingOf(zemrak::ScriptSource& source) {
    std::string reading;
    zemrak::ScriptFrameReader reader(source);
    try {
        while (const zemrak::ScriptFrame* frame = reader.next()) {
            reading += std::to_string(frame->frame) + "@" + std::to_string(frame->line) + ":";
            for (const zemrak::Keystroke keystroke : frame->typed()) {
                if (keystroke.code == 0 && keystroke.scanCode == 0) {
                    __builtin_trap();  // no key word types an empty keystroke
                }
                reading +=
                    std::to_string(keystroke.code) + "," + std::to_string(keystroke.scanCode) + " ";
            }
            if (frame->startAt) {
                reading += "at:" + std::to_string(frame->startAt->value);
            }
            if (frame->check) {
                reading += "rng:" + std::to_string(frame->check->value);
            }
            reading += "\n";
        }
    } catch (const zemrak::ScriptError& error) {
        reading += error.what();
    }
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zemrak::TextSource whole(text);
    ByteSource bytes(text);
    if (readingOf(whole) != readingOf(bytes)) {
        __builtin_trap();
    }
    try {
        const zemrak::KeyScript script = zemrak::parseKeyScript(text);
        // The script held whole must answer for any frame.
        for (const long long frame : {1LL, 2LL, 1000LL, zemrak::maxFrameNumber}) {
            static_cast<void>(script.keysFor(frame));
        }
    } catch (const zemrak::ScriptError&) {
    }
    return 0;
}
