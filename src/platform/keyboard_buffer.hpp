#pragma once

#include <array>
#include <cstdint>

namespace zemrak {

// One keystroke as the PC keyboard delivers it: a character code, or code 0 with the scan
// code of an extended key such as an arrow.
struct Keystroke {
    std::uint8_t code = 0;
    std::uint8_t scanCode = 0;

    static constexpr Keystroke character(std::uint8_t code) { return {code, 0}; }
    static constexpr Keystroke extended(std::uint8_t scanCode) { return {0, scanCode}; }
    bool operator==(const Keystroke&) const = default;
};

// What a key read returns: empty, one character, or the two characters 0 and a scan code.
class KeyText {
public:
    KeyText() = default;
    explicit KeyText(Keystroke keystroke);

    bool empty() const { return size_ == 0; }
    int size() const { return size_; }
    std::uint8_t operator[](int index) const { return chars_[static_cast<std::size_t>(index)]; }
    // True when the text is exactly this one character.
    bool is(std::uint8_t code) const { return size_ == 1 && chars_[0] == code; }
    // True when the text is exactly the two characters 0 and this scan code.
    bool isExtended(std::uint8_t scanCode) const {
        return size_ == 2 && chars_[0] == 0 && chars_[1] == scanCode;
    }
    bool operator==(const KeyText&) const = default;

private:
    std::array<std::uint8_t, 2> chars_{};
    int size_ = 0;
};

namespace keys {
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t space = 32;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t down = 80;
}  // namespace keys

// The BIOS keyboard buffer: room for 15 keystrokes; a keystroke that finds it full is lost.
class KeyboardBuffer {
public:
    static constexpr int capacity = 15;

    // Returns false when the buffer was full and the keystroke was dropped.
    bool push(Keystroke keystroke);
    // Takes the oldest keystroke out, never waiting; empty text when none is waiting.
    KeyText read();
    void discardAll() { head_ = tail_; }
    int pending() const { return (tail_ - head_ + slots) % slots; }
    // The keystroke waiting in this place, 0 being the oldest; for 0 <= place < pending().
    Keystroke waiting(int place) const {
        return ring_[static_cast<std::size_t>((head_ + place) % slots)];
    }

private:
    // One slot stays free so that a full ring differs from an empty one, as in the BIOS.
    static constexpr int slots = capacity + 1;
    std::array<Keystroke, slots> ring_{};
    int head_ = 0;
    int tail_ = 0;
};

}  // namespace zemrak
