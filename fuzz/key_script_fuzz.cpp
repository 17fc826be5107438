// Any bytes at all as a key script: the parser returns a script or throws ScriptError, and
// never crashes, hangs or throws anything else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/key_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const zemrak::KeyScript script = zemrak::parseKeyScript(text);
        // The parsed script must answer for any frame.
        for (const long long frame : {1LL, 2LL, 1000LL, zemrak::maxFrameNumber}) {
            for (const zemrak::Keystroke& keystroke : script.keysFor(frame)) {
                if (keystroke.code == 0 && keystroke.scanCode == 0) {
                    __builtin_trap();  // no key word types an empty keystroke
                }
            }
        }
    } catch (const zemrak::ScriptError&) {
    }
    return 0;
}
