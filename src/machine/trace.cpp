#include "machine/trace.hpp"

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstring>
#include <string_view>

#include "machine/page_hash.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

constexpr std::size_t maxNumberChars = 32;
// Room for the line's own words and punctuation, for a field's name and punctuation, and for
// the punctuation of a tone.
constexpr std::size_t lineTextChars = 256;
constexpr std::size_t fieldTextChars = 24;
constexpr std::size_t toneTextChars = 8;

// Every number of the state is a float, so its size bounds the count of its fields.
std::size_t lineCapacity(const KeyText& key, const std::vector<ToneStart>& tones) {
    constexpr std::size_t stateNumbers = sizeof(GameState) / sizeof(float);
    constexpr std::size_t clockNumbers = 4;
    return lineTextChars + (stateNumbers + clockNumbers) * (maxNumberChars + fieldTextChars) +
           static_cast<std::size_t>(key.size()) * (maxNumberChars + 1) +
           tones.size() * (3 * maxNumberChars + toneTextChars);
}

// A whole number of at most five digits comes out of the shortest form as its plain digits, so
// the integer conversion, which is much cheaper, writes it; minus zero keeps its sign that way.
template <std::floating_point Float>
char* writeNumber(char* at, Float value) {
    constexpr Float plainDigitsBound = 99999;
    if (value >= -plainDigitsBound && value <= plainDigitsBound) {
        const int whole = static_cast<int>(value);
        if (static_cast<Float>(whole) == value && (whole != 0 || !std::signbit(value))) {
            return std::to_chars(at, at + maxNumberChars, whole).ptr;
        }
    }
    return std::to_chars(at, at + maxNumberChars, value).ptr;
}

template <std::integral Integer>
char* writeNumber(char* at, Integer value) {
    return std::to_chars(at, at + maxNumberChars, value).ptr;
}

// The line is written into one buffer sized for the longest line these counts can give, and
// cut to its length at the end; numbers are written so that they read back as exactly the
// stored value.
class JsonLine {
public:
    explicit JsonLine(std::size_t capacity) : text_(capacity, '\0'), at_(text_.data()) {}

    JsonLine& raw(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
        return *this;
    }
    template <typename Number>
    JsonLine& number(Number value) {
        at_ = writeNumber(at_, value);
        return *this;
    }
    JsonLine& field(std::string_view name, float value) {
        if (!first_) {
            *at_++ = ',';
        }
        first_ = false;
        *at_++ = '"';
        raw(name);
        *at_++ = '"';
        *at_++ = ':';
        return number(value);
    }
    // Starts a JSON object; fields written before the matching close() get commas between.
    JsonLine& open() {
        *at_++ = '{';
        first_ = true;
        return *this;
    }
    JsonLine& close() {
        *at_++ = '}';
        first_ = false;
        return *this;
    }
    std::string take() {
        text_.resize(static_cast<std::size_t>(at_ - text_.data()));
        return std::move(text_);
    }

private:
    std::string text_;
    char* at_;
    bool first_ = true;
};

void writeClockFields(JsonLine& line, Game& game, const std::vector<ToneStart>& tones) {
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

void writeState(JsonLine& line, const GameState& s) {
    line.raw(",\"state\":").open();
    line.field("screenWidth", s.screenWidth)
        .field("screenHeight", s.screenHeight)
        .field("inputEnabled", s.inputEnabled)
        .field("onTitle", s.onTitle)
        .field("titleChimePending", s.titleChimePending)
        .field("endingActive", s.endingActive)
        .field("flightTicks", s.flightTicks)
        .field("energy", s.energy)
        .field("endingTicks", s.endingTicks)
        .field("shipX", s.shipX)
        .field("shipY", s.shipY)
        .field("shipWidth", s.shipWidth)
        .field("shipHeight", s.shipHeight)
        .field("shieldActive", s.shieldActive)
        .field("driftStep", s.driftStep)
        .field("crashed", s.crashed)
        .field("atRightEdge", s.atRightEdge)
        .field("hazardSpeedBonus", s.hazardSpeedBonus)
        .field("shieldTicks", s.shieldTicks)
        .field("wobbleDir", s.wobbleDir)
        .close();

    const ShieldOrb& shield = s.shieldOrb;
    line.raw(",\"shieldOrb\":").open();
    line.field("x", shield.x)
        .field("y", shield.y)
        .field("width", shield.width)
        .field("height", shield.height)
        .field("spawnHi", shield.spawnHi)
        .close();

    line.raw(",\"energyOrbs\":[");
    for (std::size_t i = 0; i < s.energyOrbs.size(); ++i) {
        const EnergyOrb& orb = s.energyOrbs[i];
        line.raw(i == 0 ? "" : ",").open();
        line.field("x", orb.x)
            .field("y", orb.y)
            .field("width", orb.width)
            .field("height", orb.height)
            .field("spawnHi", orb.spawnHi)
            .field("active", orb.active)
            .close();
    }
    line.raw("]");

    line.raw(",\"hazards\":[");
    for (std::size_t i = 0; i < s.hazards.size(); ++i) {
        const Hazard& hazard = s.hazards[i];
        line.raw(i == 0 ? "" : ",").open();
        line.field("x", hazard.x)
            .field("y", hazard.y)
            .field("width", hazard.width)
            .field("height", hazard.height)
            .field("spawnLo", hazard.spawnLo)
            .field("spawnHi", hazard.spawnHi)
            .field("active", hazard.active)
            .field("grazed", hazard.grazed)
            .close();
    }
    line.raw("]");
}

}  // namespace

std::string frameTraceLine(long long frame, Game& game, const std::vector<ToneStart>& tones) {
    JsonLine line(lineCapacity(game.state.key, tones));
    line.raw("{\"frame\":").number(frame).raw(",\"key\":[");
    const KeyText& key = game.state.key;
    for (int i = 0; i < key.size(); ++i) {
        line.raw(i == 0 ? "" : ",").number(static_cast<int>(key[i]));
    }
    line.raw("]");
    writeClockFields(line, game, tones);

    char hash[17];
    const Display& display = game.platform.display;
    const std::uint64_t value = pageHash(display.shownPage(), display.shownLitParts());
    for (int i = 0; i < 16; ++i) {
        hash[i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    }
    hash[16] = '\0';
    line.raw(",\"screen\":\"").raw(hash).raw("\"");
    writeState(line, game.state);
    line.raw("}");
    return line.take();
}

std::string exitTraceLine(Game& game, const std::vector<ToneStart>& tones) {
    JsonLine line(lineCapacity(game.state.key, tones));
    line.raw("{\"exit\":true");
    writeClockFields(line, game, tones);
    line.raw("}");
    return line.take();
}

}  // namespace zemrak
