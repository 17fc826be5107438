// The libretro entry points. A frontend loads the core as a library and calls these plain
// functions, handing over its own functions once, so the core keeps them, and its session,
// in the only state at namespace scope that the program has.
#include <libretro.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/libretro/core_session.hpp"
#include "hosts/libretro/session_recording.hpp"
#include "hosts/libretro/session_state.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "machine/live_time.hpp"
#include "machine/recording_writer.hpp"
#include "platform/clock.hpp"
#include "platform/palette.hpp"

namespace {

using namespace zemrak;

constexpr const char* startOption = "zemrak_start_time";
constexpr const char* aspectOption = "zemrak_aspect";
constexpr const char* recordOption = "zemrak_record";
// The first value of each is its default.
// clang-format off
constexpr retro_variable options[] = {
    {startOption,  "Start time (takes effect at the next start); real|12:00:00"},
    {aspectOption, "Aspect ratio; 4:3|16:10"},
    {recordOption, "Record each session into the save folder (next start); off|on"},
    {nullptr, nullptr},
};
constexpr retro_input_descriptor inputDescriptors[] = {
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP,     "Up"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN,   "Down"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT,   "Left"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT,  "Right"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A,      "Enter"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START,  "Enter"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Esc"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X, "Left / Right"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y, "Up / Down"},
    {0, 0, 0, 0, nullptr},
};
// clang-format on

constexpr double standardAspect = 4.0 / 3.0;
// The cast comes first, as dividing the two whole numbers would drop the fraction.
constexpr double squarePixelAspect = static_cast<double>(screenWidthPx) / screenHeightPx;

// The frontend's functions.
struct Frontend {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t video = nullptr;
    retro_audio_sample_batch_t audio = nullptr;
    retro_input_poll_t inputPoll = nullptr;
    retro_input_state_t inputState = nullptr;
    retro_log_printf_t log = nullptr;

    // False both when the frontend declines and when it has not yet handed over its environment
    // function, so callers need only one fallback for the two.
    bool ask(unsigned command, void* data) const {
        return environment != nullptr && environment(command, data);
    }
    // An option the frontend does not give comes back as nothing, which equals no string: the
    // comparisons below then fall to the real time, 4:3 and no recording, the same as the
    // defaults.
    std::optional<std::string> option(const char* key) const {
        retro_variable variable{key, nullptr};
        if (ask(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) && variable.value != nullptr) {
            return variable.value;
        }
        return std::nullopt;
    }
    void say(retro_log_level level, const std::string& line) const {
        if (log != nullptr) {
            // The line goes in as an argument, never as the format, so a percent sign in a path or
            // an error message is printed as it is.
            log(level, "%s\n", line.c_str());
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
};

// What a loaded game has: the session, its recording, and the picture as the frontend takes it.
struct Loaded {
    // Declared before the session, and so destroyed after it: the session holds a plain pointer to
    // the recording while it records.
    std::unique_ptr<SessionRecording> recording;
    std::unique_ptr<CoreSession> session;
    bool wideAspect = false;
    // Keeps the shutdown request to one per session, as a finished session stays finished on every
    // later call. A reset clears it.
    bool shutdownAsked = false;
    std::vector<KeyEvent> keys;  // typed since the last call
    // Settled once in retro_load_game. It decides which of the two pixel buffers below is filled.
    bool xrgb8888 = true;
    bool bitmasks = false;  // the frontend hands over all buttons in one call
    std::vector<std::uint32_t> pixels32 =
        std::vector<std::uint32_t>(screenWidthPx * screenHeightPx);
    std::vector<std::uint16_t> pixels16 =
        std::vector<std::uint16_t>(screenWidthPx * screenHeightPx);
    std::vector<std::int16_t> stereo = std::vector<std::int16_t>(2 * samplesPerCall);
};

Frontend frontend;
// Null while no game is loaded. Entry points that need a session test this first, as the frontend
// may call some of them without one.
std::unique_ptr<Loaded> loaded;

// Where the core's messages go: the frontend's log, a line at a time.
class LogBuffer final : public std::stringbuf {
protected:
    // Flushing logStream ends up here, so text written to it can wait until then; that is why the
    // functions below flush after work that may write messages. Each finished line is handed on
    // without its line break, which say() adds again: "a\nb\n" becomes two messages, "a" and "b".
    int sync() override {
        std::string text = str();
        std::size_t lineEnd;
        while ((lineEnd = text.find('\n')) != std::string::npos) {
            frontend.say(RETRO_LOG_WARN, text.substr(0, lineEnd));
            text.erase(0, lineEnd + 1);
        }
        str(text);
        return 0;
    }
};
// Defined before the stream, which takes its address and must find it alive.
LogBuffer logBuffer;
std::ostream logStream(&logBuffer);

// The 16 colours in the two pixel formats.
template <typename Pixel, typename Convert>
constexpr std::array<Pixel, 16> pixelsOf(Convert convert) {
    // Worked out at compile time, so that drawing a frame is one table lookup per pixel.
    std::array<Pixel, 16> pixels{};
    for (std::size_t colour = 0; colour < pixels.size(); ++colour) {
        pixels[colour] = convert(egaPalette[colour]);
    }
    return pixels;
}
constexpr auto xrgb8888Pixels = pixelsOf<std::uint32_t>(
    [](Rgb c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; });
constexpr auto rgb565Pixels = pixelsOf<std::uint16_t>([](Rgb c) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue. Red 170, green 85, blue 0 becomes 21,
    // 21 and 0, packed as 0xAAA0.
    return static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
});

retro_game_geometry geometry(bool wideAspect) {
    // The base size and the largest size are the same, as the picture never changes its size in
    // pixels. Only the aspect ratio differs, which is why a change of it can be announced as new
    // geometry alone.
    return {screenWidthPx, screenHeightPx, screenWidthPx, screenHeightPx,
            static_cast<float>(wideAspect ? squarePixelAspect : standardAspect)};
}

bool wideAspectChosen() {
    return frontend.option(aspectOption) == "16:10";
}

TimeUnits sessionStart() {
    if (frontend.option(startOption) == "12:00:00") {
        // Noon as hundredths of a second since midnight: 12 x 3600 x 100 = 4,320,000.
        return startTimeUnits(12LL * 3600 * 100);
    }
    return unitsAfterNanoseconds(TimeOfDayClock().nanosecondsSinceMidnight());
}

// Reads the start and recording options afresh, so a change to either counts from the next load or
// reset. The session exists before recording is tried, and each way out without a recording leaves
// it playable. A previous session must have gone through endSession first, so that its recording
// gets its ending.
void startSession(Loaded& game) {
    game.session = std::make_unique<CoreSession>(sessionStart());
    if (frontend.option(recordOption) != "on") {
        return;
    }
    const char* folder = nullptr;
    if (!frontend.ask(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &folder) || folder == nullptr ||
        *folder == '\0') {
        frontend.say(RETRO_LOG_WARN,
                     "zemrak_libretro: the frontend names no save folder: the session is not "
                     "recorded");
        return;
    }
    // Read once, so that the recording's creation and the date in its header come from the same
    // moment.
    const std::tm now = localTimeNow();
    game.recording = SessionRecording::create(folder, now, logStream);
    logStream.flush();
    // Without a recording the session simply plays on. Whatever was written to logStream on the
    // way has just been flushed to the log.
    if (game.recording) {
        game.session->record(*game.recording, "zemrak_libretro " ZEMRAK_VERSION,
                             recordingDate(now));
        frontend.say(RETRO_LOG_INFO, "zemrak_libretro: recording the session into " +
                                         game.recording->path().string());
    }
}

// The order matters: the recording's ending takes the last frame number and the generator state
// from the session's machine, so it is written while the session still exists. The recording goes
// last, after the session that pointed to it. With no session this does no harm.
void endSession(Loaded& game) {
    if (game.session) {
        game.session->endRecording();
    }
    logStream.flush();
    game.session.reset();
    game.recording.reset();
}

void keyboardEvent(bool down, unsigned keycode, std::uint32_t character, std::uint16_t modifiers) {
    if (loaded) {
        // Only queued here, as the frontend may report keys at any time between frames. The next
        // retro_run hands the whole queue to the session, in order, and empties it.
        loaded->keys.push_back({down, keycode, character, modifiers});
    }
}

// The pad, read with the same calls in the same order every time, as an input movie is the list
// of what they returned: the buttons at once where the frontend can (one call, the bits of
// RETRO_DEVICE_ID_JOYPAD_*), then the left stick's x and y.
PadReading readPad(bool bitmasks) {
    std::uint32_t buttons = 0;
    if (bitmasks) {
        // The frontend returns a signed 16-bit number. The cast keeps a set bit 15 from being
        // spread over the upper half of the wider word.
        buttons = static_cast<std::uint16_t>(
            frontend.inputState(0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK));
    } else {
        // Builds the same layout as the bit mask, one question per button: START has id 3, so it
        // sets the value 8. Changing this order, or leaving a button out, would put existing input
        // movies out of step.
        for (const unsigned id :
             {RETRO_DEVICE_ID_JOYPAD_SELECT, RETRO_DEVICE_ID_JOYPAD_START,
              RETRO_DEVICE_ID_JOYPAD_UP, RETRO_DEVICE_ID_JOYPAD_DOWN, RETRO_DEVICE_ID_JOYPAD_LEFT,
              RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_A}) {
            if (frontend.inputState(0, RETRO_DEVICE_JOYPAD, 0, id) != 0) {
                buttons |= 1U << id;
            }
        }
    }
    const auto held = [buttons](unsigned id) { return (buttons & (1U << id)) != 0; };
    const auto axis = [](unsigned id) {
        return static_cast<int>(
            frontend.inputState(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, id));
    };
    PadReading pad;
    pad.up = held(RETRO_DEVICE_ID_JOYPAD_UP);
    pad.down = held(RETRO_DEVICE_ID_JOYPAD_DOWN);
    pad.left = held(RETRO_DEVICE_ID_JOYPAD_LEFT);
    pad.right = held(RETRO_DEVICE_ID_JOYPAD_RIGHT);
    pad.a = held(RETRO_DEVICE_ID_JOYPAD_A);
    pad.start = held(RETRO_DEVICE_ID_JOYPAD_START);
    pad.select = held(RETRO_DEVICE_ID_JOYPAD_SELECT);
    pad.stickX = axis(RETRO_DEVICE_ID_ANALOG_X);
    pad.stickY = axis(RETRO_DEVICE_ID_ANALOG_Y);
    return pad;
}

void present(Loaded& game) {
    const Page& screen = game.session->screen();
    if (game.xrgb8888) {
        for (std::size_t i = 0; i < screen.size(); ++i) {
            // The mask keeps the index inside the 16 entries, whatever the upper bits of the
            // page's byte hold.
            game.pixels32[i] = xrgb8888Pixels[screen[i] & 0x0F];
        }
        // The last argument is the length of a row in bytes, not in pixels, and so differs between
        // the two formats.
        frontend.video(game.pixels32.data(), screenWidthPx, screenHeightPx,
                       screenWidthPx * sizeof(std::uint32_t));
    } else {
        for (std::size_t i = 0; i < screen.size(); ++i) {
            game.pixels16[i] = rgb565Pixels[screen[i] & 0x0F];
        }
        frontend.video(game.pixels16.data(), screenWidthPx, screenHeightPx,
                       screenWidthPx * sizeof(std::uint16_t));
    }
    const std::span<const std::int16_t> sound = game.session->sound();
    // The speaker has one channel, so each sample is written twice, for left and right. The
    // frontend counts such pairs: the 800 samples of a call (48000 / 60) fill 1600 values but are
    // passed on as 800.
    for (std::size_t i = 0; i < sound.size(); ++i) {
        game.stereo[2 * i] = sound[i];
        game.stereo[2 * i + 1] = sound[i];
    }
    frontend.audio(game.stereo.data(), sound.size());
}

}  // namespace

RETRO_API void retro_set_environment(retro_environment_t environment) {
    frontend.environment = environment;
    bool noGame = true;
    frontend.ask(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    // Announced this early so that the options are known before a game is loaded and they are
    // read. The cast is needed because the environment function takes a plain pointer; the table
    // itself is constant.
    frontend.ask(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(options));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) {
    frontend.video = video;
}
// Left empty, as the sound goes out a whole call at a time through the batch function.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) {
    frontend.audio = audio;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) {
    frontend.inputPoll = poll;
}
RETRO_API void retro_set_input_state(retro_input_state_t state) {
    frontend.inputState = state;
}

RETRO_API void retro_init() {
    retro_log_callback log{};
    // Without a log interface the pointer stays null, and say() writes to the standard error
    // stream instead.
    frontend.log = frontend.ask(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
}

RETRO_API void retro_deinit() {
    // Covers a frontend that shuts the core down without unloading the game. After an unload there
    // is nothing left to do here. The log function is dropped last, as ending the session may
    // still report something.
    if (loaded) {
        endSession(*loaded);
        loaded.reset();
    }
    frontend.log = nullptr;
}

RETRO_API unsigned retro_api_version() {
    return RETRO_API_VERSION;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof(*info));
    info->library_name = "ZEMRAK";
    info->library_version = ZEMRAK_VERSION;
    info->valid_extensions = "";
    info->need_fullpath = false;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof(*info));
    // Once a game is loaded, the aspect ratio it last told the frontend counts, not the option,
    // which may have changed since the last call.
    info->geometry = geometry(loaded ? loaded->wideAspect : wideAspectChosen());
    info->timing.fps = callsPerSecond;
    info->timing.sample_rate = soundSampleRateHz;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset() {
    if (loaded) {
        endSession(*loaded);
        loaded->shutdownAsked = false;
        // Keys typed before the reset belong to the old session and must not reach the new one.
        // The pixel format and buffers stay as they were.
        loaded->keys.clear();
        startSession(*loaded);
    }
}

RETRO_API void retro_run() {
    if (!loaded) {
        return;
    }
    Loaded& game = *loaded;
    bool updated = false;
    if (frontend.ask(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated &&
        wideAspectChosen() != game.wideAspect) {
        // There are only two ratios, so a difference means the other one. The other options are
        // not looked at here.
        game.wideAspect = !game.wideAspect;
        retro_game_geometry changed = geometry(game.wideAspect);
        frontend.ask(RETRO_ENVIRONMENT_SET_GEOMETRY, &changed);
    }
    // Must come before the pad is read: the frontend refreshes its input state in the poll.
    frontend.inputPoll();
    const PadReading pad = readPad(game.bitmasks);
    // Noted before the call, so the failure is logged once, on the call in which it happens, and
    // not on each later one.
    const bool failedBefore = game.session->failure().has_value();
    game.session->run(pad, game.keys);
    game.keys.clear();
    if (!failedBefore && game.session->failure()) {
        frontend.say(RETRO_LOG_ERROR, "zemrak_libretro: " + *game.session->failure());
    }
    logStream.flush();
    // Shown before the shutdown is asked for, so the last picture and sound still reach the
    // frontend.
    present(game);
    if (game.session->finished() && !game.shutdownAsked) {
        game.shutdownAsked = true;
        frontend.ask(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
}

RETRO_API std::size_t retro_serialize_size() {
    // Depends on no session, so the frontend gets the same answer at any time and can set its
    // buffer aside once.
    return sessionStateBytes();
}

RETRO_API bool retro_serialize(void* data, std::size_t size) {
    if (!loaded || size < sessionStateBytes()) {
        return false;
    }
    // Empty once the game has stopped on a failure, and then no state is written. A larger buffer
    // is accepted, but only the fixed size is filled.
    const std::optional<SessionState> state = loaded->session->save();
    return state &&
           encodeSessionState(*state, {static_cast<std::uint8_t*>(data), sessionStateBytes()});
}

RETRO_API bool retro_unserialize(const void* data, std::size_t size) {
    if (!loaded) {
        return false;
    }
    try {
        // Damaged data throws before the running session is touched, so after a refusal the game
        // goes on where it was.
        loaded->session->load(decodeSessionState({static_cast<const std::uint8_t*>(data), size}));
    } catch (const SaveStateError& error) {
        frontend.say(RETRO_LOG_ERROR, std::string("zemrak_libretro: ") + error.what());
        return false;
    }
    logStream.flush();
    return true;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
    // Built on the side and moved into place only once a pixel format is agreed, so a refusal
    // leaves no half-loaded game behind. The game needs no content file, so the argument is
    // ignored.
    auto game = std::make_unique<Loaded>();
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!frontend.ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        format = RETRO_PIXEL_FORMAT_RGB565;
        if (!frontend.ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
            frontend.say(RETRO_LOG_ERROR,
                         "zemrak_libretro: the frontend takes neither XRGB8888 nor RGB565 pixels");
            return false;
        }
        game->xrgb8888 = false;
    }
    frontend.ask(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                 const_cast<retro_input_descriptor*>(inputDescriptors));
    retro_keyboard_callback keyboard{keyboardEvent};
    frontend.ask(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    // No data is passed: the answer is the return value itself.
    game->bitmasks = frontend.ask(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr);
    game->wideAspect = wideAspectChosen();
    loaded = std::move(game);
    startSession(*loaded);
    return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) {
    return false;
}

RETRO_API void retro_unload_game() {
    if (loaded) {
        endSession(*loaded);
        loaded.reset();
    }
}

RETRO_API unsigned retro_get_region() {
    return RETRO_REGION_NTSC;
}

RETRO_API void* retro_get_memory_data(unsigned) {
    return nullptr;
}
RETRO_API std::size_t retro_get_memory_size(unsigned) {
    return 0;
}
