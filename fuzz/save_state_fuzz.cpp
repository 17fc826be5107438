// Any bytes at all as a save state: loading refuses with SaveStateError or gives a machine that
// plays on (a state of fields each within reach may still hold a combination no run reaches,
// which the game may refuse as any placement off the screen, with its FatalError), and never
// crashes, hangs or reads what is not there. Input of a save state's size
// gets its checksum put right first, so that the fuzzing reaches the checks of every field
// rather than stopping at the checksum.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/crc32.hpp"
#include "machine/machine.hpp"
#include "platform/fatal_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> state(data, data + size);
    if (state.size() == zemrak::saveStateBytes) {
        const std::uint32_t sum = zemrak::crc32(std::span(state).first(state.size() - 4));
        for (std::size_t i = 0; i < 4; ++i) {
            state[state.size() - 4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
        }
    }
    try {
        zemrak::Machine machine = zemrak::Machine::fromSaveState(state);
        const zemrak::Keystroke keys[] = {zemrak::Keystroke::extended(zemrak::keys::up),
                                          zemrak::Keystroke::character(zemrak::keys::enter)};
        for (int frame = 0; frame < 4 && !machine.loopEnded(); ++frame) {
            machine.step(keys);
        }
        if (machine.loopEnded() && !machine.closed()) {
            machine.close();
        }
        if (machine.save().size() != zemrak::saveStateBytes) {
            __builtin_trap();
        }
    } catch (const zemrak::SaveStateError&) {
    } catch (const zemrak::FatalError&) {
    }
    return 0;
}
