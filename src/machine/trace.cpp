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

#include "machine/page_hash.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// The longest shortest form of a float ("-1.17549435e-38"), and room for any other number.
constexpr std::size_t maxFloatChars = 16;
constexpr std::size_t maxNumberChars = 32;

// A field's name with its punctuation, padded so that it is always copied in one move of the
// same size: the bytes past its end are written over by what follows or cut off at the end.
constexpr std::size_t pieceBytes = 32;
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

// Comparing the bits, not the values, keeps minus zero, whose shortest form is "-0", off the
// table.
inline bool inTable(float value, int whole) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(whole)) ==
           std::bit_cast<std::uint32_t>(value);
}

inline char* writeTableNumber(char* at, int whole) {
    const int place = whole + tableWholeMax;
    const TableEntry& digits = wholeDigits[static_cast<std::size_t>(place)];
    std::memcpy(at, digits.data(), digits.size());
    return at + static_cast<unsigned char>(digits.back());
}

// A whole number of at most five digits comes out of the shortest form as its plain digits, so
// the integer conversion, which is much cheaper, writes it; minus zero keeps its sign that way.
template <std::floating_point Float>
char* writeNumberByConversion(char* at, Float value) {
    constexpr Float plainDigitsBound = 99999;
    if (value >= -plainDigitsBound && value <= plainDigitsBound) {
        const int whole = static_cast<int>(value);
        if (static_cast<Float>(whole) == value && (whole != 0 || !std::signbit(value))) {
            return std::to_chars(at, at + maxNumberChars, whole).ptr;
        }
    }
    return std::to_chars(at, at + maxNumberChars, value).ptr;
}

inline char* writeNumber(char* at, float value) {
    if (std::fabs(value) <= static_cast<float>(tableWholeMax)) [[likely]] {
        const int whole = static_cast<int>(value);
        if (inTable(value, whole)) [[likely]] {
            return writeTableNumber(at, whole);
        }
    }
    return writeNumberByConversion(at, value);
}

char* writeNumber(char* at, double value) {
    return writeNumberByConversion(at, value);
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

// Writes the line into the end of a string grown to the longest line these counts can give,
// then cuts the string to what was written; numbers are written so that they read back as
// exactly the stored value.
class LineWriter {
public:
    LineWriter(std::string& out, std::size_t capacity) : out_(out), start_(out.size()) {
        out_.resize(start_ + capacity);
        at_ = out_.data() + start_;
    }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

    LineWriter& raw(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
        return *this;
    }
    LineWriter& raw(const Piece& text) {
        std::memcpy(at_, text.text.data(), pieceBytes);
        at_ += text.size;
        return *this;
    }
    template <typename Number>
    LineWriter& number(Number value) {
        at_ = writeNumber(at_, value);
        return *this;
    }
    template <auto& fields, auto& pieces, typename Record>
    LineWriter& record(const Record& record) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            raw(pieces[i]).number(record.*fields[i].member);
        }
        *at_++ = '}';
        return *this;
    }

private:
    std::string& out_;
    std::size_t start_;
    char* at_ = nullptr;
};

void writeClockFields(LineWriter& line, Game& game, const std::vector<ToneStart>& tones) {
    Platform& platform = game.platform;
    line.raw(",\"time\":").number(platform.host.now());
    line.raw(",\"clock\":").number(platform.clock());
    line.raw(",\"rng\":").number(platform.generator.state());
    line.raw(",\"tones\":[");
    for (std::size_t i = 0; i < tones.size(); ++i) {
        line.raw(i == 0 ? "[" : ",[")
            .number(tones[i].frequencyHz)
            .raw(",")
            .number(tones[i].durationTicks)
            .raw(",")
            .number(tones[i].start)
            .raw("]");
    }
    line.raw("]");
}

void writeState(LineWriter& line, const GameState& s) {
    line.raw(",\"state\":").record<stateFields, statePieces>(s);
    line.raw(",\"shieldOrb\":").record<shieldOrbFields, shieldOrbPieces>(s.shieldOrb);
    line.raw(",\"energyOrbs\":[");
    for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
        line.raw(i == 0 ? "" : ",").record<energyOrbFields, energyOrbPieces>(s.energyOrbs[i]);
    }
    line.raw("],\"hazards\":[");
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        line.raw(i == 0 ? "" : ",").record<hazardFields, hazardPieces>(s.hazards[i]);
    }
    line.raw("]");
}

}  // namespace

void appendFrameTraceLine(std::string& out, long long frame, Game& game,
                          const std::vector<ToneStart>& tones) {
    LineWriter line(out, lineCapacity(game.state.key, tones));
    line.raw("{\"frame\":").number(frame).raw(",\"key\":[");
    const KeyText& key = game.state.key;
    for (int i = 0; i < key.size(); ++i) {
        line.raw(i == 0 ? "" : ",").number(static_cast<int>(key[i]));
    }
    line.raw("]");
    writeClockFields(line, game, tones);

    char hash[16];
    const Display& display = game.platform.display;
    const std::uint64_t value = pageHash(display.shownPage(), display.shownLitParts());
    for (int i = 0; i < 16; ++i) {
        hash[i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    }
    line.raw(",\"screen\":\"").raw(std::string_view(hash, sizeof hash)).raw("\"");
    writeState(line, game.state);
    line.raw("}");
}

void appendExitTraceLine(std::string& out, Game& game, const std::vector<ToneStart>& tones) {
    LineWriter line(out, lineCapacity(game.state.key, tones));
    line.raw("{\"exit\":true");
    writeClockFields(line, game, tones);
    line.raw("}");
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
