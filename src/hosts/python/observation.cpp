/*
 * Turns the shown page or the game state into the bytes of an observation, and matches the kinds
 * with their names. One visitor walks the state's fields, and both the names and the values come
 * from it, so entry i of stateFieldNames names entry i of the vector. A caller sizes its buffer
 * with observationBytes, then writeObservation picks the writer for the kind; the writers take the
 * buffer to be that long.
 */
#include "hosts/python/observation.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/palette.hpp"

namespace zemrak {

namespace {

// A field's name in parts, so that naming costs nothing where only the values are wanted:
// "shipX", "shieldOrb.x", "hazards[6].grazed".
struct FieldName {
    std::string_view group;  // empty for the scalars
    int number;              // the place in a list, or -1
    std::string_view field;
};

// Each field once, in the trace's order: the list the vector is written from and named by.
template <typename Visit>
void visitStateFields(const GameState& s, Visit&& visit) {
    // The number of visits must equal stateFieldCount, 20 scalars, 5 for the shield orb, 6 an
    // energy orb and 8 a hazard: both users below fill arrays of that length without counting, so
    // a field added here changes the sum in the header too. Values become floats as they are
    // passed, exact for whole numbers up to 16,777,216.
    const auto scalar = [&](std::string_view name, float value) { visit({{}, -1, name}, value); };
    scalar("screenWidth", s.screenWidth);
    scalar("screenHeight", s.screenHeight);
    scalar("inputEnabled", s.inputEnabled);
    scalar("onTitle", s.onTitle);
    scalar("titleChimePending", s.titleChimePending);
    scalar("endingActive", s.endingActive);
    scalar("flightTicks", s.flightTicks);
    scalar("energy", s.energy);
    scalar("endingTicks", s.endingTicks);
    scalar("shipX", s.shipX);
    scalar("shipY", s.shipY);
    scalar("shipWidth", s.shipWidth);
    scalar("shipHeight", s.shipHeight);
    scalar("shieldActive", s.shieldActive);
    scalar("driftStep", s.driftStep);
    scalar("crashed", s.crashed);
    scalar("atRightEdge", s.atRightEdge);
    scalar("hazardSpeedBonus", s.hazardSpeedBonus);
    scalar("shieldTicks", s.shieldTicks);
    scalar("wobbleDir", s.wobbleDir);

    // Binds the group and number once for a run of fields. They are captured by value, as the
    // parameters are gone when the inner lambda is called; the visitor outlives it and is held by
    // reference.
    const auto field = [&](std::string_view group, int number) {
        return [&visit, group, number](std::string_view name, float value) {
            visit({group, number, name}, value);
        };
    };
    const ShieldOrb& shield = s.shieldOrb;
    const auto shieldField = field("shieldOrb", -1);
    shieldField("x", shield.x);
    shieldField("y", shield.y);
    shieldField("width", shield.width);
    shieldField("height", shield.height);
    shieldField("spawnHi", shield.spawnHi);

    for (int i = 0; i < energyOrbCount; ++i) {
        const EnergyOrb& orb = s.energyOrbs[static_cast<std::size_t>(i)];
        const auto orbField = field("energyOrbs", i);
        orbField("x", orb.x);
        orbField("y", orb.y);
        orbField("width", orb.width);
        orbField("height", orb.height);
        orbField("spawnHi", orb.spawnHi);
        orbField("active", orb.active);
    }
    for (int i = 0; i < hazardCount; ++i) {
        const Hazard& hazard = s.hazards[static_cast<std::size_t>(i)];
        const auto hazardField = field("hazards", i);
        hazardField("x", hazard.x);
        hazardField("y", hazard.y);
        hazardField("width", hazard.width);
        hazardField("height", hazard.height);
        hazardField("spawnLo", hazard.spawnLo);
        hazardField("spawnHi", hazard.spawnHi);
        hazardField("active", hazard.active);
        hazardField("grazed", hazard.grazed);
    }
}

// Indexed by the enumerators' values in both directions, so the order must be that of
// ObservationKind: "rgb" at 1 is ObservationKind::rgb.
constexpr std::array<std::string_view, 3> observationNames{"screen", "rgb", "state"};

}  // namespace

ObservationKind observationKind(std::string_view name) {
    for (std::size_t i = 0; i < observationNames.size(); ++i) {
        if (name == observationNames[i]) {
            return static_cast<ObservationKind>(i);
        }
    }
    // Only the first 40 characters are quoted, which bounds the message however long the name.
    throw std::invalid_argument("unknown observation '" + std::string(name.substr(0, 40)) +
                                "': the observations are 'screen', 'rgb' and 'state'");
}

std::string_view observationName(ObservationKind kind) {
    return observationNames[static_cast<std::size_t>(kind)];
}

const std::array<std::string, stateFieldCount>& stateFieldNames() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The state passed in only drives the walk; its values are ignored.
    static const std::array<std::string, stateFieldCount> names = [] {
        std::array<std::string, stateFieldCount> list;
        std::size_t next = 0;
        visitStateFields(GameState{}, [&](const FieldName& name, float) {
            std::string& text = list[next++];
            // Group "hazards", number 6 and field "grazed" give "hazards[6].grazed"; "shieldOrb"
            // with -1 skips the brackets, and a scalar is its bare field.
            if (!name.group.empty()) {
                text += name.group;
                if (name.number >= 0) {
                    text += "[" + std::to_string(name.number) + "]";
                }
                text += '.';
            }
            text += name.field;
        });
        return list;
    }();
    return names;
}

std::size_t observationBytes(ObservationKind kind) {
    switch (kind) {
        case ObservationKind::screen:
            return std::tuple_size_v<Page>;
        case ObservationKind::rgb:
            return std::tuple_size_v<Page> * 3;
        case ObservationKind::state:
            return stateFieldCount * sizeof(float);
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}

void writeRgb(const Page& shown, std::span<std::uint8_t> out) {
    std::uint8_t* pixel = out.data();
    for (const std::uint8_t colour : shown) {
        // The low four bits alone choose the colour, so the index stays within 0 to 15: 0x1F reads
        // entry 15.
        const Rgb& rgb = egaPalette[colour & 0xF];
        pixel[0] = rgb.r;
        pixel[1] = rgb.g;
        pixel[2] = rgb.b;
        pixel += 3;
    }
}

void writeStateFields(const GameState& state, std::span<float, stateFieldCount> out) {
    float* next = out.data();
    visitStateFields(state, [&](const FieldName&, float value) { *next++ = value; });
}

void writeObservation(ObservationKind kind, const Page& shown, const GameState& state,
                      std::span<std::uint8_t> out) {
    switch (kind) {
        case ObservationKind::screen:
            std::memcpy(out.data(), shown.data(), shown.size());
            return;
        case ObservationKind::rgb:
            writeRgb(shown, out);
            return;
        case ObservationKind::state: {
            // The output is plain bytes that need not be aligned for floats, so the values are
            // gathered here and copied over, in the machine's own byte order.
            float values[stateFieldCount];
            writeStateFields(state, values);
            std::memcpy(out.data(), values, sizeof values);
            return;
        }
    }
}

}  // namespace zemrak
