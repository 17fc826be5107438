#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "core/frame_loop.hpp"
#include "core/game.hpp"
#include "hosts/sdl/command_line.hpp"
#include "hosts/sdl/muted_stderr.hpp"
#include "hosts/sdl/sdl_audio.hpp"
#include "hosts/sdl/sdl_host.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "platform/fatal_error.hpp"
#include "platform/fatal_report.hpp"

namespace zemrak {

namespace {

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
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if (driver == "offscreen" && (forced == nullptr || std::string_view(forced) != driver)) {
            SDL_Quit();
            throw NoWindow("no display found");
        }
    }
    SdlVideoSystem(const SdlVideoSystem&) = delete;
    SdlVideoSystem& operator=(const SdlVideoSystem&) = delete;
    ~SdlVideoSystem() { SDL_Quit(); }
};

void reportOnScreen(Game& game, SdlHost& host, const FatalError& error) {
    Display& display = game.platform.display;
    drawFatalReport(display, error);
    host.showPage(display.shownPage());
    host.waitForAnyKey();
}

int play(const GameOptions& options) {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ZEMRAK");
    std::unique_ptr<SdlVideoSystem> sdl;
    std::unique_ptr<Video> video;
    try {
        sdl = std::make_unique<SdlVideoSystem>();
        video = std::make_unique<Video>(options);
    } catch (const NoWindow& error) {
        std::cerr << "zemrak: cannot open a window: " << error.what() << '\n';
        return EXIT_FAILURE;
    }

    const TimeOfDayClock clock;
    const std::unique_ptr<AudioOutput> audio = options.mute ? nullptr : AudioOutput::open(clock);
    SdlHost host(*video, audio.get(), clock);
    const auto game = std::make_unique<Game>(host);
    try {
        startUp(*game);
        while (true) {
            const bool escape = runFrame(*game);
            if (escape || host.quitRequested()) {
                break;
            }
        }
        closeGame(*game);
    } catch (const FatalError& error) {
        reportOnScreen(*game, host, error);
        return EXIT_FAILURE;
    }
    host.finishSound();
    return EXIT_SUCCESS;
}

}  // namespace

}  // namespace zemrak

int main(int argc, char** argv) {
    using zemrak::CommandLine;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const CommandLine line = zemrak::parseCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::help:
            std::cout << zemrak::usageText();
            return EXIT_SUCCESS;
        case CommandLine::Action::version:
            std::cout << "zemrak " ZEMRAK_VERSION "\n";
            return EXIT_SUCCESS;
        case CommandLine::Action::misuse:
            std::cerr << "zemrak: " << line.problem << '\n' << zemrak::usageText();
            return 2;
        case CommandLine::Action::play:
            break;
    }
    try {
        return zemrak::play(line.options);
    } catch (const std::exception& error) {
        std::cerr << "zemrak: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
