#include "machine/trace.hpp"

#include <charconv>
#include <string_view>

#include "machine/fnv1a.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// Numbers are written so that they read back as exactly the stored value.
class JsonLine {
public:
    JsonLine& raw(std::string_view text) {
        text_ += text;
        return *this;
    }
    template <typename Number>
    JsonLine& number(Number value) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.append(buffer, result.ptr);
        return *this;
    }
    JsonLine& field(std::string_view name, float value) {
        separate();
        text_ += '"';
        text_ += name;
        text_ += "\":";
        return number(value);
    }
    // Starts a JSON object; fields written before the matching close() get commas between.
    JsonLine& open() {
        text_ += '{';
        first_ = true;
        return *this;
    }
    JsonLine& close() {
        text_ += '}';
        first_ = false;
        return *this;
    }
    std::string take() { return std::move(text_); }

private:
    void separate() {
        if (!first_) {
            text_ += ',';
        }
        first_ = false;
    }
    std::string text_;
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

std::uint64_t pageHash(const Page& page) {
    return fnv1a64(page);
}

std::string frameTraceLine(long long frame, Game& game, const std::vector<ToneStart>& tones) {
    JsonLine line;
    line.raw("{\"frame\":").number(frame).raw(",\"key\":[");
    const KeyText& key = game.state.key;
    for (int i = 0; i < key.size(); ++i) {
        line.raw(i == 0 ? "" : ",").number(static_cast<int>(key[i]));
    }
    line.raw("]");
    writeClockFields(line, game, tones);

    char hash[17];
    const std::uint64_t value = pageHash(game.platform.display.shownPage());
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
    JsonLine line;
    line.raw("{\"exit\":true");
    writeClockFields(line, game, tones);
    line.raw("}");
    return line.take();
}

}  // namespace zemrak
