/*
 * Starts the program, sends it to one of its jobs and turns the way that job ended into an exit
 * status. Playing checks the file names, opens the files, then the window and the sound, and hands
 * them to the host that runs the game; the files are finished whether or not the game stopped with
 * a fatal error. Watching reads the recording before any window opens and reports how it ended
 * after the window has closed. Both share the window set-up, in which SDL's video must outlive the
 * window made on it.
 */
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/sdl/command_line.hpp"
#include "hosts/sdl/muted_stderr.hpp"
#include "hosts/sdl/noted_errors.hpp"
#include "hosts/sdl/recording_file.hpp"
#include "hosts/sdl/sdl_audio.hpp"
#include "hosts/sdl/sdl_events.hpp"
#include "hosts/sdl/sdl_host.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/sdl/session_files.hpp"
#include "hosts/sdl/watch.hpp"
#include "hosts/shared/signal_cleanup.hpp"
#include "hosts/shared/standard_streams.hpp"
#include "hosts/shared/state_folder.hpp"
#include "hosts/shared/stream_file.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "machine/escaped_text.hpp"
#include "platform/fatal_error.hpp"
#include "platform/fatal_report.hpp"
#include "world/game.hpp"

namespace zemrak {

namespace {

// 1 is for a window that can't open, a game that stopped or an exception caught in main; 2 for bad
// arguments, clashing names or an unreadable recording; 3 for output that failed; 4 for a
// recording that no longer replays.
constexpr int exitFailure = 1;
constexpr int exitMisuse = 2;
constexpr int exitOutputFailed = 3;
constexpr int exitNoLongerReplays = 4;

// SDL's video for as long as the program runs; the other subsystems end with it.
class SdlVideoSystem {
public:
    SdlVideoSystem() {
        int started = 0;
        {
            // Without a display, libwayland says so on its own before SDL moves on.
            const MutedStandardError muted;
            started = SDL_Init(SDL_INIT_VIDEO);
        }
        if (started != 0) {
            throw NoWindow(SDL_GetError());
        }
        // With no display SDL quietly picks its offscreen driver, which shows nothing.
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        // Not null here, since the video has started; a string_view must not be made from null.
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        // Setting SDL_VIDEODRIVER=offscreen asks for that driver and is let through; only SDL's
        // own choice of it is refused.
        if (driver == "offscreen" && (forced == nullptr || std::string_view(forced) != driver)) {
            // A constructor that throws never has its destructor run, so SDL is shut down by hand.
            SDL_Quit();
            throw NoWindow("no display found");
        }
    }
    SdlVideoSystem(const SdlVideoSystem&) = delete;
    SdlVideoSystem& operator=(const SdlVideoSystem&) = delete;
    ~SdlVideoSystem() { SDL_Quit(); }
};

// SDL's video and the game's window; nothing, said on standard error, when none can open.
struct Window {
    Window() = default;
    Window(Window&&) = default;
    Window& operator=(Window&&) = default;
    ~Window() {
        // A Window that was moved from, or whose opening failed, holds no video and has nothing to
        // settle.
        if (video) {
            settleBeforeClosing();
        }
    }

    // Members are destroyed in reverse order, so the video goes before the SDL system it was made
    // on. Keep this one first.
    std::unique_ptr<SdlVideoSystem> sdl;
    std::unique_ptr<Video> video;
};

std::optional<Window> openWindow(const GameOptions& options) {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ZEMRAK");
    Window window;
    try {
        window.sdl = std::make_unique<SdlVideoSystem>();
        // After SDL, which turns SIGINT and SIGTERM into a quit event when they are left alone.
        removeTemporaryFilesOnSignals();
        window.video = std::make_unique<Video>(options);
    } catch (const NoWindow& error) {
        std::cerr << "zemrak: cannot open a window: " << error.what() << '\n';
        return std::nullopt;
    }
    return window;
}

// Draws the report on the game's own display, then waits for a key, so that the window doesn't
// close before it can be read.
void reportOnScreen(Game& game, SdlHost& host, const FatalError& error) {
    Display& display = game.platform.display;
    drawFatalReport(display, error);
    host.showPage(display.shownPage());
    host.waitForAnyKey();
}

int play(const GameOptions& options) {
    // The files first: one that cannot be written stops the game before its window opens.
    const std::optional<std::filesystem::path> folder =
        stateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (const std::optional<std::string> clash = findNameClash(options, folder)) {
        std::cerr << "zemrak: " << *clash << '\n';
        return exitMisuse;
    }
    const std::tm start = localTimeNow();
    // What the files report goes to the window too.
    NotedErrors noted(std::cerr);
    std::ostream errors(&noted);
    std::optional<SessionFiles> files;
    try {
        files.emplace(options, folder, start, errors);
    } catch (const WriteError& error) {
        std::cerr << "zemrak: " << error.what() << '\n';
        return exitOutputFailed;
    }

    // The window, the clock and the sound are declared before the host that uses them, so they are
    // destroyed after it.
    const std::optional<Window> window = openWindow(options);
    if (!window) {
        files->abandon();
        files->finish();
        return exitFailure;
    }
    const TimeOfDayClock clock;
    // With --mute there is no audio output, and the host gets a null pointer.
    const std::unique_ptr<AudioOutput> audio = options.mute ? nullptr : AudioOutput::open(clock);
    SdlHost host(*window->video, audio.get(), clock,
                 {.pauseOnFocusLoss = options.pauseOnFocusLoss, .errors = &noted});
    host.record(files->recording(), "zemrak " ZEMRAK_VERSION, recordingDate(start));
    int status = EXIT_SUCCESS;
    try {
        host.play(files->trace());
    } catch (const FatalError& error) {
        reportOnScreen(host.machine().game(), host, error);
        // No return here: the sound and the files still have to be finished after a fatal error.
        status = exitFailure;
    }
    host.finishSound();
    // finish() stands first in the condition so that it runs whatever the status is. A fatal error
    // keeps its status 1 even when an output fails as well.
    if (!files->finish() && status == EXIT_SUCCESS) {
        status = exitOutputFailed;
    }
    return status;
}

// Help and version text; standard output may be a full disk or a closed pipe.
int print(std::string_view text) {
    // The text goes out through writeLine as if it were one line, so its own last newline comes
    // off first.
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    const std::unique_ptr<StreamFile> out = StreamFile::create("-", "zemrak", std::cerr);
    out->writeLine(text);
    out->finish();
    // Asked only after finish(), so that a failure while finishing counts too.
    return out->failed() ? exitOutputFailed : EXIT_SUCCESS;
}

int watchRecording(const GameOptions& options) {
    std::optional<KeyScript> recording = readRecording(*options.watchPath, std::cerr);
    if (!recording) {
        return exitMisuse;
    }
    RecordingPlayer player(std::move(*recording));
    {
        // This block closes the sound and the window before anything is reported below; the player
        // stays outside it because its end is read afterwards.
        const std::optional<Window> window = openWindow(options);
        if (!window) {
            return exitFailure;
        }
        const TimeOfDayClock clock;
        const std::unique_ptr<AudioOutput> audio =
            options.mute ? nullptr : AudioOutput::open(clock);
        watch(player, *window->video, audio.get(), clock);
    }
    const RecordingEnd& end = player.end();
    switch (end.kind) {
        case RecordingEnd::Kind::noLongerReplays:
            std::cerr << "zemrak: " << escapedExcerpt(*options.watchPath, nameExcerptBytes) << ':'
                      << end.line << ": the recording no longer replays: " << end.reason << '\n';
            return exitNoLongerReplays;
        case RecordingEnd::Kind::gameStopped:
            std::cerr << "zemrak: " << escapedExcerpt(*options.watchPath, nameExcerptBytes)
                      << ": the game stopped: " << end.reason << '\n';
            return exitFailure;
        // Both are normal ends: the viewer pressed Esc or the recording did, or its last frame was
        // shown.
        case RecordingEnd::Kind::escape:
        case RecordingEnd::Kind::lastFrame:
            break;
    }
    return EXIT_SUCCESS;
}

}  // namespace

}  // namespace zemrak

int main(int argc, char** argv) {
    using zemrak::CommandLine;
    // Comes before anything opens a file: a file opened while descriptor 0, 1 or 2 is closed would
    // be given that number and mixed up with a standard stream.
    zemrak::occupyClosedStandardStreams();
    // A trace into a closed pipe is a failure to report, not a reason to vanish.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const CommandLine line = zemrak::parseCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::help:
            return zemrak::print(zemrak::usageText());
        case CommandLine::Action::version:
            return zemrak::print("zemrak " ZEMRAK_VERSION "\n");
        case CommandLine::Action::misuse:
            std::cerr << "zemrak: " << line.problem << '\n' << zemrak::usageText();
            return zemrak::exitMisuse;
        case CommandLine::Action::play:
            break;
    }
    // Catching here also makes sure that the stack unwinds and destructors run, which C++ doesn't
    // promise for an exception that nobody catches.
    try {
        return line.options.watchPath ? zemrak::watchRecording(line.options)
                                      : zemrak::play(line.options);
    } catch (const std::exception& error) {
        std::cerr << "zemrak: " << error.what() << '\n';
        return zemrak::exitFailure;
    }
}
