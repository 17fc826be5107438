#pragma once

#include <array>
#include <cstdint>

namespace zemrak {

// For one clock seed word, the state the generator is left in by a range draw's two draws
// (reseed from the word, draw, reseed from ten times that draw, draw), for each low byte the
// draws may start from: with the word given, that low byte is all the state depends on. A clock
// reading holds for a few hundred range draws, so the table is worked out once per word, its
// entries side by side, and the draws look their states up.
//
// Range draws move the low byte on by b := 9 b + 122, which keeps its parity and runs through
// all 128 low bytes of that parity before it comes back. The states are kept in that order, so
// that the draws that follow one another read entries that follow one another, and only the
// half for the parity of the draws at hand is worked out. The first entries come again after
// the last, so that a run of draws from any point reads on without wrapping.
class RangePairTable {
public:
    static constexpr std::uint32_t cycleLength = 128;
    // The longest run of draws that reads on past the end of the cycle without wrapping.
    static constexpr std::uint32_t longestRun = 64;

    // The table for this seed word and the low bytes of this one's parity, filled first when it
    // was made for another word.
    const RangePairTable& forWord(std::uint32_t word, std::uint32_t lowByte) {
        const std::uint32_t parity = lowByte & 1U;
        if (word != words_[parity]) {
            fill(word, parity);
        }
        return *this;
    }
    std::uint32_t stateAfter(std::uint32_t lowByte) const { return *statesFrom(lowByte); }
    // The states after this low byte's draw and the longestRun - 1 draws that follow it, one
    // after another.
    const std::uint32_t* statesFrom(std::uint32_t lowByte) const {
        return states_.data() + entries[lowByte];
    }

    // Where this low byte comes in its parity's cycle: `draws` range draws on, the low byte is
    // at (position + draws) % cycleLength.
    static constexpr std::uint32_t positionOf(std::uint32_t lowByte) { return positions[lowByte]; }
    // statesFrom for the low byte at this position in this parity's cycle.
    const std::uint32_t* statesAt(std::uint32_t parity, std::uint32_t position) const {
        return states_.data() + parity * halfLength + position;
    }

private:
    using Cycle = std::array<std::uint8_t, cycleLength>;
    // By parity, the low bytes in the order range draws go through them, from 0 and from 1.
    static constexpr std::array<Cycle, 2> cycle = [] {
        std::array<Cycle, 2> lowBytes{};
        for (std::uint32_t parity = 0; parity < 2; ++parity) {
            std::uint32_t low = parity;
            for (std::uint8_t& entry : lowBytes[parity]) {
                entry = static_cast<std::uint8_t>(low);
                low = (9 * low + 122) & 0xFFU;
            }
        }
        return lowBytes;
    }();
    // Where each low byte comes in its parity's cycle.
    static constexpr std::array<std::uint8_t, 256> positions = [] {
        std::array<std::uint8_t, 256> where{};
        for (const Cycle& lowBytes : cycle) {
            for (std::uint32_t position = 0; position < cycleLength; ++position) {
                where[lowBytes[position]] = static_cast<std::uint8_t>(position);
            }
        }
        return where;
    }();

    // By parity, the states in cycle order and the first of them again.
    static constexpr std::uint32_t halfLength = cycleLength + longestRun - 1;
    // Where each low byte's state is kept.
    static constexpr std::array<std::uint16_t, 256> entries = [] {
        std::array<std::uint16_t, 256> where{};
        for (std::uint32_t low = 0; low < where.size(); ++low) {
            where[low] = static_cast<std::uint16_t>((low & 1U) * halfLength + positions[low]);
        }
        return where;
    }();

    void fill(std::uint32_t word, std::uint32_t parity);

    // By parity, the word the half is filled for; no seed word is as large as the first one.
    std::array<std::uint32_t, 2> words_{0x10000, 0x10000};
    std::array<std::uint32_t, 2 * halfLength> states_{};
};

}  // namespace zemrak
