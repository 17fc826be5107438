#include "machine/trace.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "machine/page_hash.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// The longest shortest form of a float ("-1.17549435e-38"), and room for any other number.
constexpr std::size_t maxFloatChars = 16;
constexpr std::size_t maxNumberChars = 32;

// A field's name with its punctuation, padded so that it is copied in whole words: the bytes
// past its end are written over by what follows or cut off at the end.
constexpr std::size_t pieceBytes = 32;
constexpr std::size_t copyWordBytes = 8;
struct Piece {
    std::array<char, pieceBytes> text{};
    std::size_t size = 0;
};

constexpr Piece piece(std::initializer_list<std::string_view> parts) {
    Piece made;
    for (const std::string_view part : parts) {
        for (const char c : part) {
            made.text[made.size++] = c;
        }
    }
    return made;
}

// The line is written through a pointer passed from call to call, not one kept in an object:
// a store through a char pointer may change any object, so a pointer kept in one would be
// stored and read back around every byte written.
template <std::size_t size>
char* put(char* at, const std::array<char, pieceBytes>& text) {
    constexpr std::size_t bytes = (size + copyWordBytes - 1) / copyWordBytes * copyWordBytes;
    std::memcpy(at, text.data(), bytes);
    return at + size;
}

char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// Whole numbers up to this magnitude, nearly every number of the line, are copied from a table
// of their digits: each entry holds the sign and up to three digits, and their count in the
// last byte.
constexpr int tableWholeMax = 999;
using TableEntry = std::array<char, 8>;
constexpr auto wholeDigits = [] {
    std::array<TableEntry, 2 * tableWholeMax + 1> table{};
    for (int n = -tableWholeMax; n <= tableWholeMax; ++n) {
        const int place = n + tableWholeMax;
        TableEntry& digits = table[static_cast<std::size_t>(place)];
        const int magnitude = n < 0 ? -n : n;
        std::size_t count = 0;
        if (n < 0) {
            digits[count++] = '-';
        }
        if (magnitude >= 100) {
            digits[count++] = static_cast<char>('0' + magnitude / 100);
        }
        if (magnitude >= 10) {
            digits[count++] = static_cast<char>('0' + magnitude / 10 % 10);
        }
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        digits.back() = static_cast<char>(count);
    }
    return table;
}();

inline char* writeTableNumber(char* at, std::uint32_t place) {
    const TableEntry& digits = wholeDigits[place];
    std::memcpy(at, digits.data(), digits.size());
    return at + static_cast<unsigned char>(digits.back());
}

// A float below 2^22 in magnitude plus 1.5 x 2^23 falls where floats are one apart: the sum is
// the float rounded to a whole number, counted in the low bits of the sum's own bits, and
// taking the shift off again gives that whole number exactly. Anything larger, infinite or
// not a number lands far from the table's places.
constexpr float roundingShift = 12582912.0f;
constexpr std::uint32_t tableStartBits =
    std::bit_cast<std::uint32_t>(roundingShift - static_cast<float>(tableWholeMax));

// The place in the table of a whole number within it, or a place past the table's end.
// Comparing the bits, not the values, keeps minus zero, whose shortest form is "-0", off the
// table: it rounds to plus zero.
inline std::uint32_t tablePlace(float value) {
    const float shifted = value + roundingShift;
    const std::uint32_t place = std::bit_cast<std::uint32_t>(shifted) - tableStartBits;
    const bool whole = std::bit_cast<std::uint32_t>(shifted - roundingShift) ==
                       std::bit_cast<std::uint32_t>(value);
    return whole ? place : static_cast<std::uint32_t>(wholeDigits.size());
}

// A whole number of at most five digits comes out of the shortest form as its plain digits, so
// the integer conversion, which is much cheaper, writes it; minus zero keeps its sign that way.
char* writeNumber(char* at, double value) {
    constexpr double plainDigitsBound = 99999;
    if (value >= -plainDigitsBound && value <= plainDigitsBound) {
        const int whole = static_cast<int>(value);
        if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value))) {
            return std::to_chars(at, at + maxNumberChars, whole).ptr;
        }
    }
    return std::to_chars(at, at + maxNumberChars, value).ptr;
}

// Floats of this magnitude with at most two decimals, such as the clock's readings and the
// positions between whole pixels, are written from digits found exactly, without the general
// conversion. Their plain form is always shorter than the one with an exponent.
constexpr float fewDecimalsLeast = 0.01f;
constexpr float fewDecimalsBound = 100000;
constexpr std::int64_t hundredthsPerOne = 100;

// The shortest form of a float is the fewest digits that read back as it: the fewest decimals
// of a number within its rounding interval. Below the bound the interval is narrower than a
// hundredth (a float's step there is at most 1/128), so it holds at most one number of
// hundredths. When it holds one, strictly inside, that number with its zeros at the end cut
// off is the shortest form, since any number of fewer decimals is a number of hundredths too.
// Otherwise (none, or one on an end, where the halfway rule decides) this gives up and returns
// null.
char* writeFewDecimals(char* at, float value) {
    const float magnitude = std::fabs(value);
    if (!(magnitude >= fewDecimalsLeast && magnitude < fewDecimalsBound)) {
        return nullptr;
    }
    // Halfway to the neighbouring floats, one below and one above: exact as doubles, as are
    // their products with 100 (at most 25 and 32 significant bits).
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const auto scale = static_cast<double>(hundredthsPerOne);
    const double low =
        (static_cast<double>(magnitude) + static_cast<double>(std::bit_cast<float>(bits - 1))) *
        (scale / 2);
    const double high =
        (static_cast<double>(magnitude) + static_cast<double>(std::bit_cast<float>(bits + 1))) *
        (scale / 2);
    // Both are positive, so the conversion rounds down.
    const auto hundredths = static_cast<std::int64_t>(high);
    if (!(static_cast<double>(hundredths) > low && static_cast<double>(hundredths) < high)) {
        return nullptr;
    }
    if (value < 0) {
        *at++ = '-';
    }
    at = std::to_chars(at, at + maxNumberChars, hundredths / hundredthsPerOne).ptr;
    const int fraction = static_cast<int>(hundredths % hundredthsPerOne);
    if (fraction != 0) {
        at[0] = '.';
        at[1] = static_cast<char>('0' + fraction / 10);
        at[2] = static_cast<char>('0' + fraction % 10);
        at += fraction % 10 != 0 ? 3 : 2;
    }
    return at;
}

inline char* writeNumber(char* at, float value) {
    const std::uint32_t place = tablePlace(value);
    if (place < wholeDigits.size()) [[likely]] {
        return writeTableNumber(at, place);
    }
    if (char* end = writeFewDecimals(at, value)) {
        return end;
    }
    return std::to_chars(at, at + maxNumberChars, value).ptr;
}

template <std::integral Integer>
char* writeNumber(char* at, Integer value) {
    return std::to_chars(at, at + maxNumberChars, value).ptr;
}

// A record's fields in the order the line gives them, each with its name.
template <typename Record>
struct Field {
    std::string_view name;
    float Record::*member;
};

// The text before each field of a record: its opening brace or the comma, and the name.
template <typename Record, std::size_t count>
constexpr std::array<Piece, count> fieldPieces(const std::array<Field<Record>, count>& fields) {
    std::array<Piece, count> pieces{};
    for (std::size_t i = 0; i < count; ++i) {
        pieces[i] = piece({i == 0 ? "{\"" : ",\"", fields[i].name, "\":"});
    }
    return pieces;
}

constexpr std::array<Field<GameState>, 20> stateFields{{
    {"screenWidth", &GameState::screenWidth},
    {"screenHeight", &GameState::screenHeight},
    {"inputEnabled", &GameState::inputEnabled},
    {"onTitle", &GameState::onTitle},
    {"titleChimePending", &GameState::titleChimePending},
    {"endingActive", &GameState::endingActive},
    {"flightTicks", &GameState::flightTicks},
    {"energy", &GameState::energy},
    {"endingTicks", &GameState::endingTicks},
    {"shipX", &GameState::shipX},
    {"shipY", &GameState::shipY},
    {"shipWidth", &GameState::shipWidth},
    {"shipHeight", &GameState::shipHeight},
    {"shieldActive", &GameState::shieldActive},
    {"driftStep", &GameState::driftStep},
    {"crashed", &GameState::crashed},
    {"atRightEdge", &GameState::atRightEdge},
    {"hazardSpeedBonus", &GameState::hazardSpeedBonus},
    {"shieldTicks", &GameState::shieldTicks},
    {"wobbleDir", &GameState::wobbleDir},
}};

constexpr std::array<Field<ShieldOrb>, 5> shieldOrbFields{{
    {"x", &ShieldOrb::x},
    {"y", &ShieldOrb::y},
    {"width", &ShieldOrb::width},
    {"height", &ShieldOrb::height},
    {"spawnHi", &ShieldOrb::spawnHi},
}};

constexpr std::array<Field<EnergyOrb>, 6> energyOrbFields{{
    {"x", &EnergyOrb::x},
    {"y", &EnergyOrb::y},
    {"width", &EnergyOrb::width},
    {"height", &EnergyOrb::height},
    {"spawnHi", &EnergyOrb::spawnHi},
    {"active", &EnergyOrb::active},
}};

constexpr std::array<Field<Hazard>, 8> hazardFields{{
    {"x", &Hazard::x},
    {"y", &Hazard::y},
    {"width", &Hazard::width},
    {"height", &Hazard::height},
    {"spawnLo", &Hazard::spawnLo},
    {"spawnHi", &Hazard::spawnHi},
    {"active", &Hazard::active},
    {"grazed", &Hazard::grazed},
}};

constexpr auto statePieces = fieldPieces(stateFields);
constexpr auto shieldOrbPieces = fieldPieces(shieldOrbFields);
constexpr auto energyOrbPieces = fieldPieces(energyOrbFields);
constexpr auto hazardPieces = fieldPieces(hazardFields);

// The line's own words and punctuation outside the records, and the punctuation of a tone.
constexpr std::size_t lineTextChars = 256;
constexpr std::size_t toneTextChars = 8;
constexpr std::size_t clockNumbers = 4;

template <std::size_t count>
constexpr std::size_t piecesSize(const std::array<Piece, count>& pieces) {
    std::size_t size = 0;
    for (const Piece& p : pieces) {
        size += p.size;
    }
    return size;
}

constexpr std::size_t recordsChars =
    piecesSize(statePieces) + statePieces.size() * maxFloatChars + piecesSize(shieldOrbPieces) +
    shieldOrbPieces.size() * maxFloatChars +
    energyOrbCount * (piecesSize(energyOrbPieces) + energyOrbPieces.size() * maxFloatChars) +
    hazardCount * (piecesSize(hazardPieces) + hazardPieces.size() * maxFloatChars);

// The longest line these counts can give, and the room that the last padded copy spills into.
std::size_t lineCapacity(const KeyText& key, const std::vector<ToneStart>& tones) {
    return lineTextChars + recordsChars + clockNumbers * maxNumberChars +
           static_cast<std::size_t>(key.size()) * (maxNumberChars + 1) +
           tones.size() * (3 * maxNumberChars + toneTextChars) + pieceBytes;
}

// A line that may be this long, as all are but those with many tones, is written on the stack
// and appended in one copy: growing the string for it first would fill the room with zeros for
// every line, twice as many bytes as the line has.
constexpr std::size_t stackLineChars = 4096;

// Has the line written into room for the longest line these counts can give, and appends what
// was written.
template <typename Write>
void appendLine(std::string& out, std::size_t capacity, Write write) {
    if (capacity <= stackLineChars) {
        std::array<char, stackLineChars> room;
        const char* const end = write(room.data());
        out.append(room.data(), static_cast<std::size_t>(end - room.data()));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + capacity);
    char* const end = write(out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// Each field's name and number in turn, unrolled, so that every name is copied by a move of
// its own length known beforehand.
template <auto& fields, auto& pieces, typename Record>
char* writeRecord(char* at, const Record& record) {
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        ((at = writeNumber(put<pieces[i].size>(at, pieces[i].text), record.*fields[i].member)),
         ...);
    }
    (std::make_index_sequence<fields.size()>());
    *at = '}';
    return at + 1;
}

template <auto& fields, auto& pieces, typename Record, std::size_t count>
char* writeRecords(char* at, const std::array<Record, count>& records) {
    *at++ = '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            *at++ = ',';
        }
        at = writeRecord<fields, pieces>(at, records[i]);
    }
    *at = ']';
    return at + 1;
}

char* writeClockFields(char* at, Game& game, const std::vector<ToneStart>& tones) {
    Platform& platform = game.platform;
    at = writeNumber(put(at, ",\"time\":"), platform.host.now());
    at = writeNumber(put(at, ",\"clock\":"), platform.clock());
    at = writeNumber(put(at, ",\"rng\":"), platform.generator.state());
    at = put(at, ",\"tones\":[");
    for (std::size_t i = 0; i < tones.size(); ++i) {
        at = put(at, i == 0 ? "[" : ",[");
        at = writeNumber(at, tones[i].frequencyHz);
        *at++ = ',';
        at = writeNumber(at, tones[i].durationTicks);
        *at++ = ',';
        at = writeNumber(at, tones[i].start);
        *at++ = ']';
    }
    *at = ']';
    return at + 1;
}

char* writeState(char* at, const GameState& s) {
    at = writeRecord<stateFields, statePieces>(put(at, ",\"state\":"), s);
    at = writeRecord<shieldOrbFields, shieldOrbPieces>(put(at, ",\"shieldOrb\":"), s.shieldOrb);
    at = writeRecords<energyOrbFields, energyOrbPieces>(put(at, ",\"energyOrbs\":"), s.energyOrbs);
    return writeRecords<hazardFields, hazardPieces>(put(at, ",\"hazards\":"), s.hazards);
}

char* writePageHash(char* at, const Display& display) {
    const std::uint64_t value = pageHash(display.shownPage(), display.shownLitParts());
    for (int i = 0; i < 16; ++i) {
        at[i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    }
    return at + 16;
}

}  // namespace

void appendFrameTraceLine(std::string& out, long long frame, Game& game,
                          const std::vector<ToneStart>& tones) {
    const KeyText& key = game.state.key;
    appendLine(out, lineCapacity(key, tones), [&](char* at) {
        at = writeNumber(put(at, "{\"frame\":"), frame);
        at = put(at, ",\"key\":[");
        for (int i = 0; i < key.size(); ++i) {
            if (i > 0) {
                *at++ = ',';
            }
            at = writeNumber(at, static_cast<int>(key[i]));
        }
        *at++ = ']';
        at = writeClockFields(at, game, tones);
        at = writePageHash(put(at, ",\"screen\":\""), game.platform.display);
        *at++ = '"';
        at = writeState(at, game.state);
        *at = '}';
        return at + 1;
    });
}

void appendExitTraceLine(std::string& out, Game& game, const std::vector<ToneStart>& tones) {
    appendLine(out, lineCapacity(game.state.key, tones), [&](char* at) {
        at = writeClockFields(put(at, "{\"exit\":true"), game, tones);
        *at = '}';
        return at + 1;
    });
}

std::string frameTraceLine(long long frame, Game& game, const std::vector<ToneStart>& tones) {
    std::string line;
    appendFrameTraceLine(line, frame, game, tones);
    return line;
}

std::string exitTraceLine(Game& game, const std::vector<ToneStart>& tones) {
    std::string line;
    appendExitTraceLine(line, game, tones);
    return line;
}

}  // namespace zemrak
