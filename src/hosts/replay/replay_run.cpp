#include "hosts/replay/replay_run.hpp"

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#include "hosts/replay/replay_session.hpp"
#include "hosts/replay/trace.hpp"
#include "hosts/shared/png_writer.hpp"
#include "platform/fatal_error.hpp"

namespace zemrak {

namespace {

std::string pngPath(const std::string& directory, long long frame) {
    std::string number = std::to_string(frame);
    if (number.size() < 6) {
        number.insert(0, 6 - number.size(), '0');
    }
    return (std::filesystem::path(directory) / ("frame-" + number + ".png")).string();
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
    const auto writeLine = [trace](const std::string& line) {
        if (trace != nullptr) {
            *trace << line << '\n';
        }
    };

    try {
        session.startUp();
        writeLine(frameTraceLine(0, session.game(), session.host().takeTones()));
        bool escape = false;
        for (long long frame = 1; frame <= options.frames && !escape; ++frame) {
            escape = session.runFrame();
            writeLine(frameTraceLine(frame, session.game(), session.host().takeTones()));
            if (wantsPng(options, frame)) {
                writePagePng(pngPath(*options.pngDir, frame),
                             session.game().platform.display.shownPage());
            }
        }
        if (escape) {
            session.closeGame();
            writeLine(exitTraceLine(session.game(), session.host().takeTones()));
        }
    } catch (const FatalError& error) {
        if (trace != nullptr) {
            trace->flush();
        }
        errors << error.what() << '\n' << FatalError::farewell << '\n';
        return 1;
    }
    if (trace != nullptr) {
        trace->flush();
    }
    return 0;
}

}  // namespace zemrak
