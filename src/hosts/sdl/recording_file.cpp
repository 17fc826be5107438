/*
 * Reads a key script from a file and parses it, turning either failure into one line on the error
 * stream and an empty result.
 */
#include "hosts/sdl/recording_file.hpp"

#include <ostream>

#include "hosts/shared/script_reader.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

std::optional<KeyScript> readRecording(const std::string& path, std::ostream& errors) {
    try {
        return parseKeyScript(readScript(path));
    } catch (const UnreadableScript& error) {
        errors << "zemrak: " << error.what() << '\n';
    } catch (const ScriptError& error) {
        // Only a parse failure has a line number to give.
        errors << "zemrak: " << escapedExcerpt(path, nameExcerptBytes) << ':' << error.line()
               << ": " << error.reason() << '\n';
    }
    return std::nullopt;
}

}  // namespace zemrak
