/*
 * Packs a running game into a byte record of one fixed length and unpacks it again.
 * encodeSaveState writes header, run, keyboard, game state and display in that order and closes
 * with a checksum; decodeSaveState reads them in the same order and refuses, by throwing
 * SaveStateError, whatever fails its checks. Both walk the state's floats through forEachFloat and
 * the field tables below, so the two directions share one order. A change to a table or to a
 * written part changes the format.
 */
#include "machine/save_state.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "machine/crc32.hpp"
#include "machine/machine.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

constexpr std::string_view magic = "ZEMRAKSS";

// The fields of the game state, in the order of the record, each with what the game can reach.
enum class Reach {
    fixed,   // set at start-up and never changed: as in a game just started
    flag,    // exactly 0 or 1
    count,   // a whole number, 0 or more
    across,  // a left edge, from 0 to the screen's width: the rules keep everything there
    down,    // a top edge, from 0 to the screen's height
};

// A pointer to a member with the rule for its values, so one loop can write, read and check the
// fields.
struct FloatField {
    float GameState::*scalar;
    Reach reach;
};

// The order of the rows is the order of the bytes. Moving a row keeps the record's length, so the
// size check would not notice it; the format's version has to tell the two apart.
constexpr std::array scalarFields = {
    FloatField{&GameState::screenWidth, Reach::fixed},
    FloatField{&GameState::screenHeight, Reach::fixed},
    FloatField{&GameState::inputEnabled, Reach::flag},
    FloatField{&GameState::onTitle, Reach::flag},
    FloatField{&GameState::titleChimePending, Reach::flag},
    FloatField{&GameState::endingActive, Reach::flag},
    FloatField{&GameState::flightTicks, Reach::count},
    FloatField{&GameState::energy, Reach::count},
    FloatField{&GameState::endingTicks, Reach::count},
    FloatField{&GameState::shipX, Reach::across},
    FloatField{&GameState::shipY, Reach::down},
    FloatField{&GameState::shipWidth, Reach::fixed},
    FloatField{&GameState::shipHeight, Reach::fixed},
    FloatField{&GameState::shieldActive, Reach::flag},
    FloatField{&GameState::driftStep, Reach::fixed},
    FloatField{&GameState::crashed, Reach::flag},
    FloatField{&GameState::atRightEdge, Reach::flag},
    FloatField{&GameState::hazardSpeedBonus, Reach::count},
    FloatField{&GameState::shieldTicks, Reach::count},
    FloatField{&GameState::wobbleDir, Reach::flag},
};

template <class Object>
struct ObjectField {
    float Object::*member;
    Reach reach;
};

constexpr std::array shieldOrbFields = {
    ObjectField<ShieldOrb>{&ShieldOrb::x, Reach::across},
    ObjectField<ShieldOrb>{&ShieldOrb::y, Reach::down},
    ObjectField<ShieldOrb>{&ShieldOrb::width, Reach::fixed},
    ObjectField<ShieldOrb>{&ShieldOrb::height, Reach::fixed},
    ObjectField<ShieldOrb>{&ShieldOrb::spawnHi, Reach::fixed},
};
constexpr std::array energyOrbFields = {
    ObjectField<EnergyOrb>{&EnergyOrb::x, Reach::across},
    ObjectField<EnergyOrb>{&EnergyOrb::y, Reach::down},
    ObjectField<EnergyOrb>{&EnergyOrb::width, Reach::fixed},
    ObjectField<EnergyOrb>{&EnergyOrb::height, Reach::fixed},
    ObjectField<EnergyOrb>{&EnergyOrb::spawnHi, Reach::fixed},
    ObjectField<EnergyOrb>{&EnergyOrb::active, Reach::flag},
};
constexpr std::array hazardFields = {
    ObjectField<Hazard>{&Hazard::x, Reach::across},
    ObjectField<Hazard>{&Hazard::y, Reach::down},
    ObjectField<Hazard>{&Hazard::width, Reach::fixed},
    ObjectField<Hazard>{&Hazard::height, Reach::fixed},
    ObjectField<Hazard>{&Hazard::spawnLo, Reach::fixed},
    ObjectField<Hazard>{&Hazard::spawnHi, Reach::fixed},
    ObjectField<Hazard>{&Hazard::active, Reach::flag},
    ObjectField<Hazard>{&Hazard::grazed, Reach::flag},
};

// Counts the values forEachFloat visits. The record's length rests on it, so it must follow the
// same tables and object counts.
constexpr std::size_t floatCount = scalarFields.size() + shieldOrbFields.size() +
                                   energyOrbCount * energyOrbFields.size() +
                                   hazardCount * hazardFields.size();

// Far beyond any frame or time a run reaches, far below any overflow.
constexpr long long highestFrame = 1LL << 50;
constexpr TimeUnits highestTime = TimeUnits{1} << 50;
// Counters of frames and of energy stay far below this in any run.
constexpr float highestCount = 1e9f;
// The cursor moves one row down per line printed, from rows 1 to 25.
constexpr int lowestCursorRow = 64;
// One byte per pixel.
constexpr int pageBytes = screenWidthPx * screenHeightPx;
// The longest tone, one tick, lasts this long past the moment it starts.
constexpr TimeUnits longestToneUnits = 33;

using Drawn = Display::Drawn;

// Three bytes for the two counts and the overflow flag, eight for each area (offset 4, width 2,
// rows 2) and two for each pixel. Capacities are used rather than counts, so the length does not
// depend on what was drawn.
constexpr std::size_t drawnBytes = 3 + Drawn::areaCapacity * 8 + Drawn::pixelCapacity * 2;
constexpr std::size_t headerBytes = magic.size() + 4 + 4;
// Frame 8, phase 1, time 8, generator 4 and end of the tone 8: 29 bytes.
constexpr std::size_t runBytes = 8 + 1 + 8 + 4 + 8;
constexpr std::size_t keyboardBytes = 1 + 2 * KeyboardBuffer::capacity;
// The three bytes after the floats are the frame's key: its length and two places for its text.
constexpr std::size_t stateBytes = 4 * floatCount + 3;
// Five single bytes for shown page, stale flag, cursor row, cursor column and text colour, then
// lists and pixels for each of the two pages.
constexpr std::size_t displayBytes = 5 + 2 * (drawnBytes + pageBytes);
constexpr std::size_t checksumBytes = 4;

// Appends values with the lowest byte first, whatever the byte order of the computer: u16(0x1234)
// gives 0x34, then 0x12. Reader undoes each method in kind.
class Writer {
public:
    explicit Writer(std::size_t size) { bytes_.reserve(size); }

    void byte(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void u16(std::uint32_t value) {
        byte(value);
        byte(value >> 8);
    }
    void u32(std::uint32_t value) {
        u16(value);
        u16(value >> 16);
    }
    void i64(std::int64_t value) {
        const auto bits = static_cast<std::uint64_t>(value);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    // The bits are stored rather than a rounded number, so a value comes back exactly.
    void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
    void raw(std::span<const std::uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Every refusal goes through here and never returns, so code after a check may rely on what was
// checked.
[[noreturn]] void refuse(const std::string& why) {
    throw SaveStateError("not a save state of this version: " + why);
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t byte() { return take(1)[0]; }
    std::uint32_t u16() {
        const auto b = take(2);
        return b[0] | static_cast<std::uint32_t>(b[1]) << 8;
    }
    std::uint32_t u32() {
        // The low half is read in a statement of its own: the two sides of | may be evaluated in
        // either order, and both move the reading place. i64 does the same.
        const std::uint32_t low = u16();
        return low | u16() << 16;
    }
    std::int64_t i64() {
        const std::uint64_t low = u32();
        return static_cast<std::int64_t>(low | static_cast<std::uint64_t>(u32()) << 32);
    }
    float f32() { return std::bit_cast<float>(u32()); }
    std::span<const std::uint8_t> take(std::size_t count) {
        // Since at_ never passes the end, the subtraction cannot wrap, as adding a large count to
        // at_ could. The part returned is a view into the caller's bytes, not a copy.
        if (bytes_.size() - at_ < count) {
            refuse("it ends early");
        }
        const auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Calls visit(value, reach, name) for every float of the state, in the format's order.
template <class State, class Visit>
void forEachFloat(State& state, Visit&& visit) {
    // State is const when a game is encoded and not const when one is decoded, so the same walk
    // hands visit values to read or places to fill.
    for (const FloatField& field : scalarFields) {
        visit(state.*(field.scalar), field.reach, "a field of the game state");
    }
    for (const auto& field : shieldOrbFields) {
        visit(state.shieldOrb.*(field.member), field.reach, "a field of the shield orb");
    }
    // One whole orb follows another, with all its fields together; the hazards go the same way.
    for (auto& orb : state.energyOrbs) {
        for (const auto& field : energyOrbFields) {
            visit(orb.*(field.member), field.reach, "a field of an energy orb");
        }
    }
    for (auto& hazard : state.hazards) {
        for (const auto& field : hazardFields) {
            visit(hazard.*(field.member), field.reach, "a field of a hazard");
        }
    }
}

bool reachable(float value, Reach reach, float started) {
    switch (reach) {
        case Reach::fixed:
            // Compared as bits, so even -0 in place of 0 is refused.
            return std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(started);
        case Reach::flag:
            return value == 0 || value == 1;
        case Reach::count:
            // 2.5 fails because its floor is 2. NaN fails each comparison here, as it does for
            // flags and edges, and so is refused.
            return value >= 0 && value <= highestCount && std::floor(value) == value;
        case Reach::across:
            return value >= 0 && value <= static_cast<float>(screenWidthPx);
        case Reach::down:
            return value >= 0 && value <= static_cast<float>(screenHeightPx);
    }
    return false;
}

// Writes every place up to capacity, with zeros in those not in use. This keeps the length fixed
// and keeps leftovers in the arrays out of the record, so they cannot make equal pages differ.
void writeDrawn(Writer& out, const Drawn& drawn) {
    out.byte(static_cast<std::uint32_t>(drawn.areaCount));
    out.byte(static_cast<std::uint32_t>(drawn.pixelCount));
    out.byte(drawn.overflowed ? 1 : 0);
    for (int i = 0; i < Drawn::areaCapacity; ++i) {
        const bool listed = i < drawn.areaCount;
        const PageArea& area = drawn.areas[static_cast<std::size_t>(i)];
        out.u32(listed ? static_cast<std::uint32_t>(area.offset) : 0);
        out.u16(listed ? static_cast<std::uint32_t>(area.width) : 0);
        out.u16(listed ? static_cast<std::uint32_t>(area.rows) : 0);
    }
    for (int i = 0; i < Drawn::pixelCapacity; ++i) {
        out.u16(i < drawn.pixelCount ? drawn.pixels[static_cast<std::size_t>(i)] : 0);
    }
}

Drawn readDrawn(Reader& in) {
    Drawn drawn;
    drawn.areaCount = static_cast<int>(in.byte());
    drawn.pixelCount = static_cast<int>(in.byte());
    const std::uint32_t overflowed = in.byte();
    // The counts are checked before they serve as limits for the lists below.
    if (drawn.areaCount > Drawn::areaCapacity || drawn.pixelCount > Drawn::pixelCapacity ||
        overflowed > 1) {
        refuse("the list of what a page holds is longer than a page's");
    }
    drawn.overflowed = overflowed == 1;
    for (int i = 0; i < Drawn::areaCapacity; ++i) {
        // The offset is checked as read: above 2^31 it would turn negative as an int and
        // pass every test of lying on the page.
        const std::uint32_t offset = in.u32();
        // Values in braces are evaluated from left to right, so the width is read before the rows,
        // as they were written.
        PageArea area{static_cast<int>(offset), static_cast<int>(in.u16()),
                      static_cast<int>(in.u16())};
        if (i < drawn.areaCount) {
            // An area must not run over the right edge into the next row: one that starts 10
            // pixels before the edge and is 20 wide is refused, though its bytes would lie on the
            // page. The last line checks the end of its lowest row. Unused places are read but not
            // checked, to keep the reader in step.
            const bool onPage =
                offset < static_cast<std::uint32_t>(pageBytes) && area.width >= 1 &&
                area.rows >= 1 && area.offset % screenWidthPx + area.width <= screenWidthPx &&
                area.offset + (area.rows - 1) * screenWidthPx + area.width <= pageBytes;
            if (!onPage) {
                refuse("an area drawn on lies off the page");
            }
            drawn.areas[static_cast<std::size_t>(i)] = area;
        }
    }
    for (int i = 0; i < Drawn::pixelCapacity; ++i) {
        const std::uint32_t offset = in.u16();
        if (i < drawn.pixelCount) {
            if (offset >= static_cast<std::uint32_t>(pageBytes)) {
                refuse("a pixel drawn lies off the page");
            }
            drawn.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(offset);
        }
    }
    return drawn;
}

// Every pixel that is not colour 0 lies in what the page's lists say was drawn, unless they
// overflowed: clearing and the page hash take the lists at their word.
bool drawnHoldsAll(const Drawn& drawn, std::span<const std::uint8_t> pixels) {
    // Lists that overflowed do not claim to be complete, so there is nothing to hold the pixels
    // against.
    if (drawn.overflowed) {
        return true;
    }
    // What is left of the page once everything drawn on it is cleared must be blank.
    std::vector<std::uint8_t> rest(pixels.begin(), pixels.end());
    // Offsets are used here without a check of their own: the lists must have passed readDrawn
    // first.
    for (int i = 0; i < drawn.areaCount; ++i) {
        const PageArea& area = drawn.areas[static_cast<std::size_t>(i)];
        for (int row = 0; row < area.rows; ++row) {
            std::fill_n(rest.begin() + area.offset + row * screenWidthPx, area.width, 0);
        }
    }
    for (int i = 0; i < drawn.pixelCount; ++i) {
        rest[drawn.pixels[static_cast<std::size_t>(i)]] = 0;
    }
    return std::all_of(rest.begin(), rest.end(), [](std::uint8_t colour) { return colour == 0; });
}

}  // namespace

// Each state has exactly this length. Writer reserves it in advance, and the decoder accepts no
// other.
const std::size_t saveStateBytes =
    headerBytes + runBytes + keyboardBytes + stateBytes + displayBytes + checksumBytes;

std::vector<std::uint8_t> encodeSaveState(const Game& game, TimeUnits now, RunPosition position) {
    const Platform& platform = game.platform;
    Writer out(saveStateBytes);
    out.raw(std::span(reinterpret_cast<const std::uint8_t*>(magic.data()), magic.size()));
    out.u32(saveStateVersion);
    out.u32(static_cast<std::uint32_t>(saveStateBytes));

    out.i64(position.frame);
    out.byte(static_cast<std::uint32_t>(position.phase));
    out.i64(now);
    out.u32(platform.generator.state());
    out.i64(platform.speaker.toneEnd());

    const KeyboardBuffer& keyboard = platform.keyboard;
    out.byte(static_cast<std::uint32_t>(keyboard.pending()));
    for (int place = 0; place < KeyboardBuffer::capacity; ++place) {
        // Empty places are written as a default keystroke, so the keyboard's part has the same
        // length however many keys wait.
        const Keystroke key = place < keyboard.pending() ? keyboard.waiting(place) : Keystroke{};
        out.byte(key.code);
        out.byte(key.scanCode);
    }

    const GameState& state = game.state;
    forEachFloat(state, [&](const float& value, Reach, const char*) { out.f32(value); });
    // A key text of the one byte 97 is stored as 1, 97, 0; one of the two bytes 0 and 72 as 2, 0,
    // 72; an empty one as 0, 0, 0.
    out.byte(static_cast<std::uint32_t>(state.key.size()));
    out.byte(!state.key.empty() ? state.key[0] : 0);
    out.byte(state.key.size() > 1 ? state.key[1] : 0);

    const Display& display = platform.display;
    out.byte(static_cast<std::uint32_t>(display.shownNumber()));
    out.byte(display.drawingStale() ? 1 : 0);
    out.byte(static_cast<std::uint32_t>(display.cursorRow()));
    out.byte(static_cast<std::uint32_t>(display.cursorColumn()));
    out.byte(static_cast<std::uint32_t>(display.textColour()));
    for (int number = 0; number < 2; ++number) {
        writeDrawn(out, display.drawnOn(number));
        out.raw(display.page(number));
    }

    // Covers everything written so far, so it has to come last; the decoder computes it over all
    // but the final four bytes.
    out.u32(crc32(out.bytes()));
    // bytes() gives a reference to the writer's own vector, so without the move the whole record
    // would be copied.
    return std::move(out.bytes());
}

// Magic, version and size are tested before the checksum, so a foreign or differently versioned
// record is refused with its own reason. started is a game just started: it supplies the values
// the fixed fields must have. Nothing is returned until all checks have passed, so the caller
// never gets a half-read state.
SavedMachine decodeSaveState(std::span<const std::uint8_t> bytes, const GameState& started) {
    Reader in(bytes);
    const auto head = in.take(magic.size());
    if (!std::equal(head.begin(), head.end(), magic.begin())) {
        refuse("it does not start with " + std::string(magic));
    }
    const std::uint32_t version = in.u32();
    if (version != saveStateVersion) {
        refuse("it is of version " + std::to_string(version) + ", not " +
               std::to_string(saveStateVersion));
    }
    const std::uint32_t size = in.u32();
    if (size != saveStateBytes) {
        refuse("it says it is " + std::to_string(size) + " bytes long, not " +
               std::to_string(saveStateBytes));
    }
    // The real length must be settled before the checksum is cut from the end: with fewer bytes,
    // the subspan below would reach outside the data.
    if (bytes.size() != saveStateBytes) {
        refuse("it is " + std::to_string(bytes.size()) + " bytes long, not " +
               std::to_string(saveStateBytes));
    }
    const std::size_t checked = saveStateBytes - checksumBytes;
    Reader checksum(bytes.subspan(checked));
    if (checksum.u32() != crc32(bytes.first(checked))) {
        refuse("its checksum does not match its content");
    }

    SavedMachine saved;
    saved.position.frame = in.i64();
    const std::uint32_t phase = in.byte();
    saved.now = in.i64();
    // The phase is tested as a plain number, before the cast makes a RunPhase of it.
    if (saved.position.frame < 0 || saved.position.frame > highestFrame || phase > 2 ||
        saved.now < 0 || saved.now > highestTime) {
        refuse("its frame, time or phase is out of range");
    }
    saved.position.phase = static_cast<RunPhase>(phase);
    saved.generatorState = in.u32();
    saved.toneEnd = in.i64();
    // At time 1000 a tone may end as late as 1033; 1034 is refused. A tone that ended earlier is
    // accepted down to 0.
    if (saved.generatorState > Generator::stateMask || saved.toneEnd < 0 ||
        saved.toneEnd > saved.now + longestToneUnits) {
        refuse("its generator or speaker holds a value the game cannot reach");
    }

    const std::uint32_t waiting = in.byte();
    if (waiting > KeyboardBuffer::capacity) {
        refuse("its keyboard holds more keystrokes than the buffer has room for");
    }
    // All places are read, in use or not, so that the state's floats are found where they begin.
    for (int place = 0; place < KeyboardBuffer::capacity; ++place) {
        const Keystroke key{static_cast<std::uint8_t>(in.byte()),
                            static_cast<std::uint8_t>(in.byte())};
        if (place < static_cast<int>(waiting)) {
            saved.waitingKeys.push_back(key);
        }
    }

    // The floats are first loaded without judgement, then checked in a second walk.
    forEachFloat(saved.state, [&](float& value, Reach, const char*) { value = in.f32(); });
    const GameState& loaded = saved.state;
    std::size_t field = 0;
    std::vector<float> startedValues;
    forEachFloat(started,
                 [&](const float& value, Reach, const char*) { startedValues.push_back(value); });
    // field counts along with the walk. As both walks use the same order, each value meets its
    // counterpart from the started game.
    forEachFloat(loaded, [&](const float& value, Reach reach, const char* name) {
        if (!reachable(value, reach, startedValues[field++])) {
            refuse(std::string(name) + " holds a value the game cannot reach");
        }
    });
    const std::uint32_t keySize = in.byte();
    const std::uint32_t first = in.byte();
    const std::uint32_t second = in.byte();
    // A leading 0 marks an extended key of two bytes. So a single byte must not be 0, and a pair
    // must begin with 0.
    if (keySize > 2 || (keySize == 2 && first != 0) || (keySize == 1 && first == 0)) {
        refuse("its keystroke of the frame is not one a key read gives");
    }
    if (keySize > 0) {
        saved.state.key =
            KeyText(keySize == 1 ? Keystroke::character(static_cast<std::uint8_t>(first))
                                 : Keystroke::extended(static_cast<std::uint8_t>(second)));
    }

    Display::Contents& display = saved.display;
    display.shown = static_cast<int>(in.byte());
    const std::uint32_t stale = in.byte();
    display.cursorRow = static_cast<int>(in.byte());
    display.cursorColumn = static_cast<int>(in.byte());
    display.textColour = static_cast<int>(in.byte());
    // Bytes cannot be negative, so upper limits are enough for page, flag and colour; row and
    // column count from 1. The column may be textColumns + 1, one past the last.
    if (display.shown > 1 || stale > 1 || display.cursorRow < 1 ||
        display.cursorRow > lowestCursorRow || display.cursorColumn < 1 ||
        display.cursorColumn > textColumns + 1 || display.textColour > 15) {
        refuse("its display's page, cursor or text colour is out of range");
    }
    display.drawingStale = stale == 1;
    for (std::size_t number = 0; number < 2; ++number) {
        display.drawn[number] = readDrawn(in);
        // A view of the input; the pixels are copied into the saved page after both checks.
        const auto pixels = in.take(pageBytes);
        if (std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t c) { return c > 15; })) {
            refuse("a page holds a colour above 15");
        }
        // The lists come before the pixels in the record, so both are at hand here and can be held
        // against each other.
        if (!drawnHoldsAll(display.drawn[number], pixels)) {
            refuse("a page holds a colour where nothing was drawn");
        }
        std::copy(pixels.begin(), pixels.end(), display.pages[number].begin());
    }
    return saved;
}

}  // namespace zemrak
