#pragma once

#include <array>
#include <cstdint>

namespace zemrak {

// For one clock seed word, the state the generator is left in by a range draw's two draws
// (reseed from the word, draw, reseed from ten times that draw, draw), for each low byte the
// draws may start from: with the word given, that low byte is all the state depends on. A clock
// reading holds for a few hundred range draws, so the table is worked out once per word, its
// entries side by side, and the draws look their states up. Range draws keep the low byte's
// parity (it moves on by b := 9 b + 122), so only the half of the table for the parity of the
// draws at hand is worked out.
class RangePairTable {
public:
    // The table for this seed word and the low bytes of this one's parity, filled first when it
    // was made for another word.
    const RangePairTable& forWord(std::uint32_t word, std::uint32_t lowByte) {
        const std::uint32_t parity = lowByte & 1U;
        if (word != words_[parity]) {
            fill(word, parity);
        }
        return *this;
    }
    std::uint32_t stateAfter(std::uint32_t lowByte) const { return states_[lowByte]; }

private:
    void fill(std::uint32_t word, std::uint32_t parity);

    // By parity, the word the half is filled for; no seed word is as large as the first one.
    std::array<std::uint32_t, 2> words_{0x10000, 0x10000};
    std::array<std::uint32_t, 256> states_{};
};

}  // namespace zemrak
