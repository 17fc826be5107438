#include "hosts/replay/replay_run.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "hosts/replay/run_sound.hpp"
#include "hosts/shared/standard_streams.hpp"
#include "machine/escaped_text.hpp"
#include "machine/recording_mismatch.hpp"
#include "machine/replay_session.hpp"
#include "machine/trace.hpp"
#include "platform/fatal_error.hpp"

namespace zemrak {

namespace {

// A moment of the run with a trace line: 0 after start-up, then each frame, then the exit.
struct Moment {
    long long frame;
    bool exit;
};

using Observer = std::function<void(Moment, const std::vector<ToneStart>&)>;

// What stopped a run before its end: the display refusing a placement, or a recording that no
// longer replays.
struct Stop {
    std::optional<FatalError> refusal;
    std::optional<RecordingMismatch> mismatch;
};

// Start-up, then frames until Esc ends the loop (then the exit sequence) or until the last
// frame has ended; a recording's check of a frame comes after the frame is observed.
Stop play(ReplaySession& session, long long frames, const Observer& observe) {
    try {
        session.startUp();
        observe({0, false}, session.host().takeTones());
        bool escape = false;
        for (long long frame = 1; frame <= frames && !escape; ++frame) {
            escape = session.runFrame();
            observe({frame, false}, session.host().takeTones());
            session.checkGenerator(frame);
        }
        if (escape) {
            session.closeGame();
            observe({frames, true}, session.host().takeTones());
        }
    } catch (const FatalError& refusal) {
        return {refusal, std::nullopt};
    } catch (const RecordingMismatch& mismatch) {
        return {std::nullopt, mismatch};
    }
    return {};
}

// How long the run's sound is, found by playing the run once without outputs: cheap beside
// rendering the sound, and it lets the WAV header be right from its first byte. A run whose
// sound would not fit in a WAV file is known to be one as soon as it passes the limit.
std::int64_t soundSamples(const ReplayOptions& options, const KeyScript& script) {
    ReplaySession session(options.startHundredths, script);
    const TimeUnits start = session.host().now();
    TimeUnits end = start;
    struct TooLong {};
    try {
        play(session, options.frames, [&](Moment, const std::vector<ToneStart>& tones) {
            end = std::max(end, session.host().now());
            for (const ToneStart& tone : tones) {
                end = std::max(end, tone.start + tone.length);
            }
            if (RunSound::samplesFor(start, end) > WavWriter::maxSamples) {
                throw TooLong{};
            }
        });
    } catch (const TooLong&) {
    }
    end = std::max(end, session.host().now());
    return RunSound::samplesFor(start, end);
}

}  // namespace

int runReplay(const ReplayOptions& options, const KeyScript& script, ReplayOutputs& outputs,
              std::ostream& errors) {
    ReplaySession session(options.startHundredths, script);
    std::optional<RunSound> sound;
    if (outputs.wav) {
        sound.emplace(session.host().now(), soundSamples(options, script), outputs.wav->stream(),
                      outputs.wav->name());
    }
    const Stop stop =
        play(session, options.frames, [&](Moment moment, const std::vector<ToneStart>& tones) {
            Game& game = session.game();
            if (outputs.trace) {
                // Making a line hashes the screen, most of a frame's cost: only when wanted.
                outputs.trace->writeLine(moment.exit ? exitTraceLine(game, tones)
                                                     : frameTraceLine(moment.frame, game, tones));
                // The first line shows at once whether the trace can be written at all.
                if (moment.frame == 0) {
                    outputs.trace->flush();
                }
            }
            if (outputs.png && !moment.exit && moment.frame > 0 &&
                outputs.png->wants(moment.frame)) {
                outputs.png->write(moment.frame, game.platform.display.shownPage());
            }
            if (sound) {
                sound->play(tones, session.host().now());
            }
        });
    if (sound) {
        sound->finish();
        outputs.wav->finish();
    }
    if (outputs.trace) {
        outputs.trace->close();
    }
    if (stop.refusal) {
        errors << stop.refusal->what() << '\n' << FatalError::farewell << '\n';
        return 1;
    }
    if (stop.mismatch) {
        errors << "zemrak-replay: "
               << escapedExcerpt(scriptName(options.scriptPath), nameExcerptBytes) << ':'
               << stop.mismatch->line()
               << ": the recording no longer replays: " << stop.mismatch->what() << '\n';
        return 4;
    }
    return 0;
}

}  // namespace zemrak
