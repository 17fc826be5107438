#pragma once

#include <libretro.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zemrak::testing {

// What the RetroPad holds during a call, by RETRO_DEVICE_ID_JOYPAD_*, and its left stick.
struct PadHold {
    std::set<unsigned> buttons;
    int stickX = 0;
    int stickY = 0;
};

// What a frontend offers: all the pad's buttons in one call, and XRGB8888 pixels, as RetroArch
// does; or only buttons one by one, and only RGB565.
struct FrontendOffers {
    bool bitmasks = true;
    bool xrgb8888 = true;
};

// A frontend of our own, as small as one can be: it loads the built core with dlopen and calls
// it as RetroArch does, taking every picture and every sample it hands over. The core keeps its
// state in the library, so one frontend at a time.
class TestFrontend {
public:
    // Loads the core with these core options and starts its content-less game.
    explicit TestFrontend(std::map<std::string, std::string> options = {},
                          std::optional<std::filesystem::path> saveFolder = std::nullopt,
                          FrontendOffers offers = {});
    ~TestFrontend();
    TestFrontend(const TestFrontend&) = delete;
    TestFrontend& operator=(const TestFrontend&) = delete;

    // One call of retro_run with the pad so, and the keyboard events before it.
    void run(const PadHold& pad = {});
    void runCalls(int calls, const PadHold& pad = {});
    void keyEvent(bool down, unsigned keycode, std::uint32_t character = 0,
                  std::uint16_t modifiers = 0);
    std::vector<std::uint8_t> save();
    bool load(const std::vector<std::uint8_t>& state);
    void setOption(const std::string& key, const std::string& value);

    // What the core does, as the frontend sees it.
    struct Call {
        int videoFrames = 0;
        unsigned width = 0;
        unsigned height = 0;
        std::size_t pitch = 0;
        // The picture as colour numbers, read back through the 16 colours.
        std::vector<std::uint8_t> colours;
        std::vector<std::int16_t> samples;  // the left channel
        bool channelsEqual = true;
        int inputStateCalls = 0;
    };
    const Call& last() const { return last_; }
    const FrontendOffers offers;
    // The environment calls the core made, by number, with what it gave.
    std::map<unsigned, int> environmentCalls;
    std::vector<std::pair<std::string, std::string>> declaredOptions;
    std::vector<retro_input_descriptor> descriptors;
    std::optional<retro_pixel_format> pixelFormat;
    retro_keyboard_event_t keyboard = nullptr;
    bool noGameSupported = false;
    bool shutdownAsked = false;
    std::optional<retro_game_geometry> geometryChange;

    // The library's entry points.
    struct Core;
    Core& core() { return *core_; }

private:
    friend struct Callbacks;
    std::unique_ptr<Core> core_;
    std::map<std::string, std::string> options_;
    bool optionsChanged_ = false;
    std::string saveFolder_;
    Call current_;
    Call last_;
    PadHold pad_;
};

struct TestFrontend::Core {
    void* library = nullptr;
    void (*init)() = nullptr;
    void (*deinit)() = nullptr;
    unsigned (*apiVersion)() = nullptr;
    void (*systemInfo)(retro_system_info*) = nullptr;
    void (*avInfo)(retro_system_av_info*) = nullptr;
    void (*setEnvironment)(retro_environment_t) = nullptr;
    void (*setVideo)(retro_video_refresh_t) = nullptr;
    void (*setAudioSample)(retro_audio_sample_t) = nullptr;
    void (*setAudioBatch)(retro_audio_sample_batch_t) = nullptr;
    void (*setInputPoll)(retro_input_poll_t) = nullptr;
    void (*setInputState)(retro_input_state_t) = nullptr;
    void (*setControllerPortDevice)(unsigned, unsigned) = nullptr;
    void (*reset)() = nullptr;
    void (*run)() = nullptr;
    std::size_t (*serializeSize)() = nullptr;
    bool (*serialize)(void*, std::size_t) = nullptr;
    bool (*unserialize)(const void*, std::size_t) = nullptr;
    void (*cheatReset)() = nullptr;
    void (*cheatSet)(unsigned, bool, const char*) = nullptr;
    bool (*loadGame)(const retro_game_info*) = nullptr;
    bool (*loadGameSpecial)(unsigned, const retro_game_info*, std::size_t) = nullptr;
    void (*unloadGame)() = nullptr;
    unsigned (*region)() = nullptr;
    void* (*memoryData)(unsigned) = nullptr;
    std::size_t (*memorySize)(unsigned) = nullptr;
};

// The 16 colours of the game's screen, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> screenColours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The same in RGB565, each component's top bits: 0x55 -> 01010 / 010101, 0xAA -> 10101 / 101010.
inline constexpr std::array<std::uint32_t, 16> screenColours565{
    0x0000, 0x0015, 0x0540, 0x0555, 0xA800, 0xA815, 0xAAA0, 0xAD55,
    0x52AA, 0x52BF, 0x57EA, 0x57FF, 0xFAAA, 0xFABF, 0xFFEA, 0xFFFF};

}  // namespace zemrak::testing
