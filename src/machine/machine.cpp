#include "machine/machine.hpp"

#include <stdexcept>
#include <utility>

#include "core/frame_loop.hpp"
#include "machine/virtual_host.hpp"
#include "platform/fatal_error.hpp"
#include "world/game.hpp"
#include "world/sprite_bank.hpp"

namespace zemrak {

namespace {

// Both pages blank and page 0 shown, as the display is made, each page cleared in turn as the
// drawing page: only where its lists say something was drawn, or wholly if they overflowed.
void blankBothPages(Display& display) {
    display.clear();
    display.show();
    display.clear();
    if (display.shownNumber() != 0) {
        display.show();
        display.clear();
    }
}

}  // namespace

struct Machine::Parts {
    explicit Parts(TimeUnits start) : host(start), game(host) { report.end = start; }

    // Back to what Parts(start) holds, but for what start-up sets anew (the text colour and the
    // images), keeping the memory. Every member of the parts, the platform and the game is named
    // here: one added there must be reset here as well.
    void restart(TimeUnits start) {
        host.restart(start);
        Platform& platform = game.platform;
        // The host is at `start` already: the wait only reads its time, as a new platform does.
        platform.time.waitUntil(start);
        blankBothPages(platform.display);
        platform.keyboard = KeyboardBuffer();
        platform.speaker = Speaker();
        platform.generator = Generator();
        platform.rangePairs = RangePairTable();
        game.state = GameState();
        std::vector<ToneStart> tones = std::move(report.tones);
        tones.clear();
        report = StepReport();
        report.tones = std::move(tones);
        report.end = start;
        position = RunPosition();
        stopped = false;
    }

    // A fresh report for the step about to run.
    StepReport& beginStep() {
        host.tones().clear();
        report.key = KeyText();
        report.escape = false;
        report.exit = false;
        return report;
    }
    // What the step sounded and showed; the vectors change places, so that no step allocates.
    void endStep() {
        report.tones.swap(host.tones());
        report.shownAt = host.shownAt();
        report.end = host.now();
    }

    VirtualHost host;
    Game game;
    StepReport report;
    RunPosition position;
    bool stopped = false;  // the game refused a placement
};

Machine::Machine(TimeUnits start) : parts_(std::make_unique<Parts>(start)) {
    startUp(parts_->game);
}

void Machine::restart(TimeUnits start) {
    parts_->restart(start);
    startUp(parts_->game);
}

Machine Machine::fromSaveState(std::span<const std::uint8_t> bytes) {
    Machine machine(0);
    machine.load(bytes);
    return machine;
}

Machine::Machine(Machine&&) noexcept = default;
Machine& Machine::operator=(Machine&&) noexcept = default;
Machine::~Machine() = default;

const StepReport& Machine::step(std::span<const Keystroke> keys, std::optional<TimeUnits> startAt) {
    Parts& parts = *parts_;
    if (parts.stopped || parts.position.phase != RunPhase::running) {
        throw std::logic_error("the game's loop has ended: no frame follows");
    }
    if (startAt && *startAt < now()) {
        throw std::invalid_argument("a frame cannot start before the time the machine is at");
    }
    StepReport& report = parts.beginStep();
    parts.host.type(keys, startAt);
    bool escape = false;
    try {
        escape = runFrame(parts.game);
    } catch (const FatalError&) {
        parts.stopped = true;
        throw;
    }
    parts.endStep();
    report.frame = ++parts.position.frame;
    report.key = parts.game.state.key;
    report.escape = escape;
    if (escape) {
        parts.position.phase = RunPhase::loopEnded;
    }
    return report;
}

const StepReport& Machine::close() {
    Parts& parts = *parts_;
    if (parts.stopped || parts.position.phase != RunPhase::loopEnded) {
        throw std::logic_error("the exit sequence follows only the frame that read Esc");
    }
    StepReport& report = parts.beginStep();
    closeGame(parts.game);
    parts.endStep();
    report.shownAt.reset();
    report.frame = parts.position.frame;
    report.exit = true;
    parts.position.phase = RunPhase::closed;
    return report;
}

KeyText Machine::nextKeyRead(std::span<const Keystroke> keys) const {
    const KeyboardBuffer& keyboard = parts_->game.platform.keyboard;
    if (keyboard.pending() > 0) {
        return KeyText(keyboard.waiting(0));
    }
    return keys.empty() ? KeyText() : KeyText(keys.front());
}

void Machine::endLoop() {
    if (!parts_->stopped && parts_->position.phase == RunPhase::running) {
        parts_->position.phase = RunPhase::loopEnded;
    }
}

long long Machine::frame() const {
    return parts_->position.frame;
}
bool Machine::loopEnded() const {
    return parts_->position.phase != RunPhase::running;
}
bool Machine::closed() const {
    return parts_->position.phase == RunPhase::closed;
}
TimeUnits Machine::now() const {
    return parts_->host.now();
}
float Machine::clock() const {
    return parts_->game.platform.clock();
}
std::uint32_t Machine::generatorState() const {
    return parts_->game.platform.generator.state();
}
const GameState& Machine::state() const {
    return parts_->game.state;
}
const Page& Machine::shownPage() const {
    return parts_->game.platform.display.shownPage();
}
const StepReport& Machine::lastStep() const {
    return parts_->report;
}
Game& Machine::game() {
    return parts_->game;
}
const Game& Machine::game() const {
    return parts_->game;
}

std::vector<std::uint8_t> Machine::save() const {
    if (parts_->stopped) {
        throw std::logic_error("a game stopped in the middle of a frame cannot be saved");
    }
    return encodeSaveState(parts_->game, now(), parts_->position);
}

void Machine::load(std::span<const std::uint8_t> bytes) {
    // Every game holds, from its start-up on, the fields that never change afterwards.
    const SavedMachine saved = decodeSaveState(bytes, parts_->game.state);

    auto parts = std::make_unique<Parts>(saved.now);
    Game& game = parts->game;
    game.sprites = capturedSprites();
    Platform& platform = game.platform;
    platform.generator.setState(saved.generatorState);
    platform.speaker.restoreToneEnd(saved.toneEnd);
    platform.keyboard.discardAll();
    for (const Keystroke keystroke : saved.waitingKeys) {
        platform.keyboard.push(keystroke);
    }
    game.state = saved.state;
    platform.display.restore(saved.display);
    parts->position = saved.position;
    parts->report.frame = saved.position.frame;
    parts->report.key = saved.state.key;
    parts_ = std::move(parts);
}

}  // namespace zemrak
