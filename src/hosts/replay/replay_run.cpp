#include "hosts/replay/replay_run.hpp"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#include "hosts/replay/recording_mismatch.hpp"
#include "hosts/replay/replay_session.hpp"
#include "hosts/shared/png_writer.hpp"
#include "hosts/shared/trace.hpp"
#include "hosts/shared/wav_writer.hpp"
#include "platform/fatal_error.hpp"
#include "platform/tone_synth.hpp"

namespace zemrak {

namespace {

std::string pngPath(const std::string& directory, long long frame) {
    std::string number = std::to_string(frame);
    if (number.size() < 6) {
        number.insert(0, 6 - number.size(), '0');
    }
    return (std::filesystem::path(directory) / ("frame-" + number + ".png")).string();
}

constexpr int wavSampleRateHz = 48000;

// The run's tones as the game's speaker would sound them, from the run's first moment to a
// tenth of a second after its end.
void writeRunWav(const std::string& path, const std::vector<ToneStart>& tones, TimeUnits start,
                 TimeUnits end) {
    ToneSynth synth(wavSampleRateHz);
    for (ToneStart tone : tones) {
        tone.start -= start;
        synth.add(sampledTone(tone, wavSampleRateHz));
        end = std::max(end, tone.start + start + tone.length);
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(
        sampleIndexAt(end - start, wavSampleRateHz) + wavSampleRateHz / 10));
    synth.render(samples);
    writeWav(path, samples, wavSampleRateHz);
}

bool wantsPng(const ReplayOptions& options, long long frame) {
    return options.pngDir && (!options.pngFrames || options.pngFrames->contains(frame));
}

}  // namespace

int runReplay(const ReplayOptions& options, KeyScript script, std::ostream* trace,
              std::ostream& errors) {
    ReplaySession session(options.startHundredths, std::move(script));
    if (options.pngDir) {
        std::filesystem::create_directories(*options.pngDir);
    }
    const TimeUnits start = session.host().now();
    std::vector<ToneStart> played;
    // The lines are only made when they are wanted: hashing the screen is most of a frame's cost.
    const auto writeLine = [trace](auto makeLine) {
        if (trace != nullptr) {
            *trace << makeLine() << '\n';
        }
    };
    const auto takeTones = [&] {
        std::vector<ToneStart> tones = session.host().takeTones();
        if (options.wavPath) {
            played.insert(played.end(), tones.begin(), tones.end());
        }
        return tones;
    };

    try {
        session.startUp();
        const std::vector<ToneStart> tones = takeTones();
        writeLine([&] { return frameTraceLine(0, session.game(), tones); });
        bool escape = false;
        for (long long frame = 1; frame <= options.frames && !escape; ++frame) {
            escape = session.runFrame();
            const std::vector<ToneStart> frameTones = takeTones();
            writeLine([&] { return frameTraceLine(frame, session.game(), frameTones); });
            if (wantsPng(options, frame)) {
                writePagePng(pngPath(*options.pngDir, frame),
                             session.game().platform.display.shownPage());
            }
            session.checkGenerator(frame);
        }
        if (escape) {
            session.closeGame();
            const std::vector<ToneStart> exitTones = takeTones();
            writeLine([&] { return exitTraceLine(session.game(), exitTones); });
        }
    } catch (const FatalError& error) {
        if (trace != nullptr) {
            trace->flush();
        }
        errors << error.what() << '\n' << FatalError::farewell << '\n';
        return 1;
    } catch (const RecordingMismatch& mismatch) {
        if (trace != nullptr) {
            trace->flush();
        }
        errors << "zemrak-replay: " << options.scriptPath << ':' << mismatch.line()
               << ": the recording no longer replays: " << mismatch.what() << '\n';
        return 4;
    }
    if (trace != nullptr) {
        trace->flush();
    }
    if (options.wavPath) {
        writeRunWav(*options.wavPath, played, start, session.host().now());
    }
    return 0;
}

}  // namespace zemrak
