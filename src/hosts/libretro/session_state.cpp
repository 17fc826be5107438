/*
 * Packs a session into a block of fixed size and rebuilds it from one. Encoding writes the header,
 * the core's fields, the machine's bytes and a checksum through one Writer; decoding verifies the
 * envelope first and only then reads the fields. Neither side stores offsets or field names, so
 * writeCore and decodeSessionState must handle the same fields, in the same order and widths, and
 * a change to one needs the same change in the other. The size comes from running writeCore on a
 * Writer that only counts, so it follows the layout by itself.
 */
#include "hosts/libretro/session_state.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <string_view>

#include "machine/save_state.hpp"

namespace zemrak {

namespace {

constexpr std::string_view magic = "ZEMRAKLR";
// Room for the tones waiting or sounding at the end of a call: those of the frame that ran
// last, which plays a few cues at most, and the end of the one before.
constexpr std::size_t toneSlots = 64;

[[noreturn]] void refuse(const std::string& why) {
    throw SaveStateError("not a save state of this version: " + why);
}

// Writes into `out`, or, given none, only counts the bytes.
class Writer {
public:
    // An empty span selects counting. With a real buffer no write is checked against its end, so
    // the caller must have made sure of the size, as encodeSessionState does.
    explicit Writer(std::span<std::uint8_t> out = {}) : out_(out) {}

    void u8(std::uint64_t value) { bytes(value, 1); }
    void u16(std::uint64_t value) { bytes(value, 2); }
    void u32(std::uint64_t value) { bytes(value, 4); }
    void i64(std::int64_t value) { bytes(static_cast<std::uint64_t>(value), 8); }
    void f64(double value) { bytes(std::bit_cast<std::uint64_t>(value), 8); }
    void raw(std::span<const std::uint8_t> data) {
        if (!out_.empty()) {
            std::copy(data.begin(), data.end(), out_.begin() + static_cast<std::ptrdiff_t>(at_));
        }
        at_ += data.size();
    }
    std::size_t at() const { return at_; }

private:
    // Lowest byte first, whatever the machine's own order: 0x1234 as two bytes is 0x34, 0x12. Bits
    // above `count` bytes are dropped, so values must fit their field.
    void bytes(std::uint64_t value, int count) {
        if (!out_.empty()) {
            for (int i = 0; i < count; ++i) {
                out_[at_ + i] = static_cast<std::uint8_t>(value >> (8 * i));
            }
        }
        at_ += count;
    }

    std::span<std::uint8_t> out_;
    std::size_t at_ = 0;
};

class Reader {
public:
    // Reads are not checked against the end either: decodeSessionState compares the whole size
    // before it reads anything.
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(bytes(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(bytes(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(bytes(4)); }
    std::int64_t i64() { return static_cast<std::int64_t>(bytes(8)); }
    double f64() { return std::bit_cast<double>(bytes(8)); }
    // Any value but 0 and 1 is refused rather than taken as true.
    bool flag() {
        const std::uint8_t value = u8();
        if (value > 1) {
            refuse("a yes-or-no field holds " + std::to_string(value));
        }
        return value == 1;
    }
    // Gives a view into the input, not a copy, so it lasts only as long as the caller's bytes.
    std::span<const std::uint8_t> raw(std::size_t count) {
        const auto part = in_.subspan(at_, count);
        at_ += count;
        return part;
    }

private:
    std::uint64_t bytes(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            // The byte is widened to 64 bits before the shift: as an int it could not be moved up
            // by 32 bits or more.
            value |= std::uint64_t{in_[at_++]} << (8 * i);
        }
        return value;
    }

    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
};

// zlib's, for its speed: run-ahead saves and loads a state in every frame.
std::uint32_t checksum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The magic's 8 bytes, then the version and the size at 4 bytes each.
constexpr std::size_t headerBytes = 8 + 4 + 4;
constexpr std::size_t checksumBytes = 4;

// The core's own part, every slot written whether used or not, so that its size never changes.
void writeCore(Writer& w, const SessionState& state) {
    const ToneSynth::Progress& sound = state.sound;
    w.i64(state.calls);
    w.i64(state.start);
    for (std::size_t i = 0; i < state.screen.size(); i += 2) {
        // Two neighbouring entries share a byte, the even one in the low half: 3 and 10 become
        // 0xA3. This needs entries from 0 to 15 and an even number of them.
        w.u8(state.screen[i] | (state.screen[i + 1] << 4));
    }
    // An optional value takes a flag and a value field; the value is 0 when there is none, which
    // the flag tells from a real 0.
    w.u8(state.pageDueAt ? 1 : 0);
    w.i64(state.pageDueAt.value_or(0));
    w.u8(state.typedKeys.size());
    for (std::size_t i = 0; i < KeyboardBuffer::capacity; ++i) {
        // Slots past the count get a default keystroke, so a full and an empty buffer take the
        // same room.
        const Keystroke key = i < state.typedKeys.size() ? state.typedKeys[i] : Keystroke{};
        w.u8(key.code);
        w.u8(key.scanCode);
    }
    const Typematic::Repeat repeat = state.repeat.value_or(Typematic::Repeat{});
    w.u8(state.repeat ? 1 : 0);
    // The key can be negative, as the pad's ids are: -1 is stored as 0xFFFFFFFF, and the cast to a
    // signed 32-bit number on reading brings it back.
    w.u32(static_cast<std::uint32_t>(repeat.key));
    w.u8(repeat.keystroke.code);
    w.u8(repeat.keystroke.scanCode);
    w.i64(repeat.pressedAt.count());
    w.i64(repeat.repeats);
    w.u16(state.padHeld);

    // One byte is enough for the count, as encodeSessionState refuses more than 64 tones.
    w.u8(sound.tones.size());
    for (std::size_t i = 0; i < toneSlots; ++i) {
        const SampledTone tone = i < sound.tones.size() ? sound.tones[i] : SampledTone{};
        w.u32(static_cast<std::uint32_t>(tone.frequencyHz));
        w.i64(tone.startSample);
        w.i64(tone.endSample);
    }
    w.i64(sound.toneSteps);
    w.f64(sound.toneLevel);
    w.i64(sound.lastEnd);
    w.i64(sound.position);
    // As with the tones, the count comes first and then every slot, the unused ones as 0.0.
    w.u16(sound.pendingChanges.size());
    for (std::size_t i = 0; i < ToneSynth::maxPendingChanges; ++i) {
        w.f64(i < sound.pendingChanges.size() ? sound.pendingChanges[i] : 0.0);
    }
    w.f64(sound.level);
    for (const double value : sound.speaker) {
        w.f64(value);
    }
}

}  // namespace

// A default state serves for counting because writeCore writes the same number of bytes for any
// state.
std::size_t sessionStateBytes() {
    Writer counter;
    writeCore(counter, SessionState{});
    return headerBytes + counter.at() + saveStateBytes + checksumBytes;
}

bool encodeSessionState(const SessionState& state, std::span<std::uint8_t> out) {
    const ToneSynth::Progress& sound = state.sound;
    // Checked before the first byte is written, so a refusal leaves `out` untouched. A list longer
    // than its slots would otherwise store its full count but lose the entries beyond them.
    if (out.size() != sessionStateBytes() || state.machine.size() != saveStateBytes ||
        sound.tones.size() > toneSlots ||
        sound.pendingChanges.size() > ToneSynth::maxPendingChanges ||
        state.typedKeys.size() > KeyboardBuffer::capacity) {
        return false;
    }
    Writer w(out);
    w.raw({reinterpret_cast<const std::uint8_t*>(magic.data()), magic.size()});
    w.u32(sessionStateVersion);
    w.u32(sessionStateBytes());
    writeCore(w, state);
    w.raw(state.machine);
    // Everything written so far goes into the checksum, which then fills the last four bytes.
    const std::size_t checked = w.at();
    w.u32(checksum(out.first(checked)));
    return true;
}

SessionState decodeSessionState(std::span<const std::uint8_t> bytes) {
    // First of all, since every read below relies on the block having its full length.
    if (bytes.size() != sessionStateBytes()) {
        refuse("it has " + std::to_string(bytes.size()) + " bytes, not " +
               std::to_string(sessionStateBytes()));
    }
    Reader r(bytes);
    const auto head = r.raw(magic.size());
    if (!std::equal(head.begin(), head.end(), magic.begin())) {
        refuse("it is not a save state of this core");
    }
    if (const std::uint32_t version = r.u32(); version != sessionStateVersion) {
        refuse("its format is version " + std::to_string(version) + ", this core's is " +
               std::to_string(sessionStateVersion));
    }
    if (r.u32() != sessionStateBytes()) {
        refuse("its size field is wrong");
    }
    // A second reader takes the checksum from the end, leaving the first at the start of the
    // core's part. All but those four bytes are summed, as in encoding.
    Reader stored(bytes.last(checksumBytes));
    if (stored.u32() != checksum(bytes.first(bytes.size() - checksumBytes))) {
        refuse("its checksum is wrong");
    }

    SessionState state;
    state.calls = r.i64();
    state.start = r.i64();
    for (std::size_t i = 0; i < state.screen.size(); i += 2) {
        // The reverse of the packing: 0xA3 gives 3 to the even entry and 10 to the odd one.
        const std::uint8_t pair = r.u8();
        state.screen[i] = pair & 0x0F;
        state.screen[i + 1] = pair >> 4;
    }
    const bool pageDue = r.flag();
    // Read even when the flag is off, since skipping it would shift every field after it.
    const std::int64_t pageDueAt = r.i64();
    if (pageDue) {
        state.pageDueAt = pageDueAt;
    }
    const std::size_t typed = r.u8();
    if (typed > KeyboardBuffer::capacity) {
        refuse("it holds " + std::to_string(typed) + " keystrokes waiting");
    }
    for (std::size_t i = 0; i < KeyboardBuffer::capacity; ++i) {
        // Braces evaluate their elements from left to right, so the code is read before the scan
        // code; as arguments of an ordinary call in parentheses, the two reads could come in
        // either order.
        const Keystroke key{r.u8(), r.u8()};
        if (i < typed) {
            state.typedKeys.push_back(key);
        }
    }
    const bool repeating = r.flag();
    Typematic::Repeat repeat;
    repeat.key = static_cast<std::int32_t>(r.u32());
    repeat.keystroke.code = r.u8();
    repeat.keystroke.scanCode = r.u8();
    repeat.pressedAt = Typematic::Time{r.i64()};
    repeat.repeats = r.i64();
    if (repeating) {
        state.repeat = repeat;
    }
    state.padHeld = r.u16();

    ToneSynth::Progress& sound = state.sound;
    const std::size_t tones = r.u8();
    if (tones > toneSlots) {
        refuse("it holds " + std::to_string(tones) + " tones");
    }
    // All 64 slots are read to reach the next field, but only the first `tones` are kept; the
    // pending changes below work the same way.
    for (std::size_t i = 0; i < toneSlots; ++i) {
        SampledTone tone;
        tone.frequencyHz = static_cast<std::int32_t>(r.u32());
        tone.startSample = r.i64();
        tone.endSample = r.i64();
        if (i < tones) {
            sound.tones.push_back(tone);
        }
    }
    sound.toneSteps = r.i64();
    sound.toneLevel = r.f64();
    sound.lastEnd = r.i64();
    sound.position = r.i64();
    const std::size_t pending = r.u16();
    if (pending > ToneSynth::maxPendingChanges) {
        refuse("its sound holds too many changes");
    }
    for (std::size_t i = 0; i < ToneSynth::maxPendingChanges; ++i) {
        const double change = r.f64();
        if (i < pending) {
            sound.pendingChanges.push_back(change);
        }
    }
    sound.level = r.f64();
    for (double& value : sound.speaker) {
        value = r.f64();
    }
    const auto machine = r.raw(saveStateBytes);
    // Copied, because the view points into the caller's bytes and the state must outlive them.
    state.machine.assign(machine.begin(), machine.end());
    return state;
}

}  // namespace zemrak
