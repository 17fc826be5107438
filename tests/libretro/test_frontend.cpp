/*
 * Loads a libretro core as a shared library and plays the frontend's part towards it, so that
 * tests can run it call by call and inspect what it did. The constructor resolves the entry
 * points, registers the callbacks and starts the core without content; the destructor undoes this.
 * During a run the core calls back for input and hands over picture and sound, which gather in a
 * record that is published once the run returns. The callbacks find their frontend through one
 * shared pointer, so only one frontend can exist at a time.
 */
#include "test_frontend.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zemrak::testing {

namespace {

// libretro's callbacks are plain function pointers without a user argument, so this is how they
// reach the object. It must be set before the core receives its first callback and must outlast
// the last call into the core.
TestFrontend* current = nullptr;

// The pointer type is deduced from the destination, so the cast always matches the member it
// fills. Throwing on a missing symbol means that a constructed frontend has every entry point it
// looks up.
template <typename Function>
void find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) {
        throw std::runtime_error(std::string("the core has no ") + name);
    }
}

// Warnings and errors only: what a player would be told.
void logLine(retro_log_level level, const char* format, ...) {
    if (level < RETRO_LOG_WARN) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

}  // namespace

struct Callbacks {
    // Answers the core's requests; false means that a request is unknown or refused. Counting
    // comes before the switch, so refused and unknown commands show up in environmentCalls too.
    static bool environment(unsigned command, void* data) {
        TestFrontend& f = *current;
        ++f.environmentCalls[command];
        switch (command) {
            case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
                f.noGameSupported = *static_cast<const bool*>(data);
                return true;
            case RETRO_ENVIRONMENT_SET_VARIABLES:
                // The array has no length; an entry with a null key ends it.
                for (auto* v = static_cast<const retro_variable*>(data); v->key != nullptr; ++v) {
                    f.declaredOptions.emplace_back(v->key, v->value);
                }
                return true;
            case RETRO_ENVIRONMENT_GET_VARIABLE: {
                auto* variable = static_cast<retro_variable*>(data);
                // A value set by the test wins over the declared default, even for a key the core
                // never declared. The core gets a pointer into options_, so changing that option
                // later can invalidate it.
                if (const auto set = f.options_.find(variable->key); set != f.options_.end()) {
                    variable->value = set->second.c_str();
                    return true;
                }
                // Unset, an option has its first value, as in RetroArch.
                for (const auto& [key, value] : f.declaredOptions) {
                    if (key == variable->key) {
                        // The core receives a bare pointer, so the string has to outlive this
                        // call. The next default looked up on the same thread overwrites it.
                        static thread_local std::string first;
                        // A declaration reads "Title; first|second". For "Speed; normal|fast",
                        // values becomes "normal|fast" and first becomes "normal"; with a single
                        // value there is no bar and the whole rest is taken.
                        const std::string values = value.substr(value.find("; ") + 2);
                        first = values.substr(0, values.find('|'));
                        variable->value = first.c_str();
                        return true;
                    }
                }
                return false;
            }
            // Reading the flag also clears it, so one or more setOption() calls are reported to
            // the core once.
            case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
                *static_cast<bool*>(data) = std::exchange(f.optionsChanged_, false);
                return true;
            case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
                // Stored before the answer is worked out: a core that is refused XRGB8888 and then
                // sets RGB565 leaves RGB565 here, and video() decodes by this value.
                f.pixelFormat = *static_cast<const retro_pixel_format*>(data);
                return *f.pixelFormat == (f.offers.xrgb8888 ? RETRO_PIXEL_FORMAT_XRGB8888
                                                            : RETRO_PIXEL_FORMAT_RGB565);
            case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
                for (auto* d = static_cast<const retro_input_descriptor*>(data);
                     d->description != nullptr; ++d) {
                    f.descriptors.push_back(*d);
                }
                return true;
            case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
                f.keyboard = static_cast<const retro_keyboard_callback*>(data)->callback;
                return true;
            case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
                *static_cast<const char**>(data) =
                    f.saveFolder_.empty() ? nullptr : f.saveFolder_.c_str();
                return !f.saveFolder_.empty();
            case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
                static_cast<retro_log_callback*>(data)->log = logLine;
                return true;
            case RETRO_ENVIRONMENT_GET_INPUT_BITMASKS:
                return f.offers.bitmasks;
            case RETRO_ENVIRONMENT_SHUTDOWN:
                f.shutdownAsked = true;
                return true;
            case RETRO_ENVIRONMENT_SET_GEOMETRY:
                f.geometryChange = *static_cast<const retro_game_geometry*>(data);
                return true;
            default:
                return false;
        }
    }

    // Turns the picture into palette indices, so tests can compare colours without regard to the
    // pixel format. A second picture within one run replaces the first, and only videoFrames tells
    // that there were two.
    static void video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
        TestFrontend::Call& call = current->current_;
        ++call.videoFrames;
        call.width = width;
        call.height = height;
        call.pitch = pitch;
        call.colours.assign(std::size_t{width} * height, 0xFF);
        const bool wide = current->pixelFormat == RETRO_PIXEL_FORMAT_XRGB8888;
        for (unsigned y = 0; y < height; ++y) {
            // pitch is the distance between rows in bytes and may be larger than the visible
            // width, so rows can't be treated as one continuous block.
            const std::uint8_t* row = static_cast<const std::uint8_t*>(data) + y * pitch;
            for (unsigned x = 0; x < width; ++x) {
                std::uint32_t pixel = 0;
                if (wide) {
                    std::memcpy(&pixel, row + 4 * x, 4);
                    // The top byte of XRGB8888 carries no colour and may hold anything: 0xFF112233
                    // has to match the table entry 0x112233.
                    pixel &= 0xFFFFFF;
                } else {
                    std::uint16_t narrow = 0;
                    std::memcpy(&narrow, row + 2 * x, 2);
                    pixel = narrow;
                }
                const auto& colours = wide ? screenColours : screenColours565;
                const auto colour = std::find(colours.begin(), colours.end(), pixel);
                // The index is the position in the table, so a match with the fourth entry gives
                // 3. A colour that isn't in the table gives the table's size, one past the last
                // valid index.
                call.colours[y * width + x] = static_cast<std::uint8_t>(colour - colours.begin());
            }
        }
    }

    static void audioSample(std::int16_t, std::int16_t) {
        throw std::logic_error("the core hands over its sound in batches");
    }

    // Frames are interleaved left and right, and only the left sample is kept. The frames {5, 5}
    // and {7, 8} add 5 and 7 to samples and turn channelsEqual false, where it stays for the rest
    // of the run. Returning frames tells the core that everything was consumed.
    static std::size_t audioBatch(const std::int16_t* data, std::size_t frames) {
        TestFrontend::Call& call = current->current_;
        for (std::size_t i = 0; i < frames; ++i) {
            call.samples.push_back(data[2 * i]);
            call.channelsEqual = call.channelsEqual && data[2 * i] == data[2 * i + 1];
        }
        return frames;
    }

    static void inputPoll() {}

    // Reports the pad given to run() as the state of port 0; other ports read as idle, but their
    // queries are counted as well.
    static std::int16_t inputState(unsigned port, unsigned device, unsigned index, unsigned id) {
        TestFrontend& f = *current;
        ++f.current_.inputStateCalls;
        if (port != 0) {
            return 0;
        }
        // This has to come before the single-button case, which would look the mask id up as if it
        // were a button.
        if (device == RETRO_DEVICE_JOYPAD && id == RETRO_DEVICE_ID_JOYPAD_MASK) {
            if (!f.offers.bitmasks) {
                throw std::logic_error("the core asks for a bitmask the frontend has not offered");
            }
            int mask = 0;
            for (const unsigned button : f.pad_.buttons) {
                // Button ids are bit positions: holding 0 and 8 gives 1 + 256 = 257. Button 15
                // makes the 16-bit result negative, but its bit is kept.
                mask |= 1 << button;
            }
            return static_cast<std::int16_t>(mask);
        }
        if (device == RETRO_DEVICE_JOYPAD) {
            return f.pad_.buttons.contains(id) ? 1 : 0;
        }
        if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT) {
            return static_cast<std::int16_t>(id == RETRO_DEVICE_ID_ANALOG_X ? f.pad_.stickX
                                                                            : f.pad_.stickY);
        }
        return 0;
    }
};

TestFrontend::TestFrontend(std::map<std::string, std::string> options,
                           std::optional<std::filesystem::path> saveFolder, FrontendOffers offers)
    : offers(offers),
      core_(std::make_unique<Core>()),
      options_(std::move(options)),
      saveFolder_(saveFolder ? saveFolder->string() : "") {
    // Checked before current is touched, so a failed second construction leaves the first frontend
    // working.
    if (current != nullptr) {
        throw std::logic_error("one frontend at a time");
    }
    current = this;
    Core& c = *core_;
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a test; RTLD_LOCAL
    // keeps the core's symbols from being used to resolve those of other libraries.
    c.library = dlopen(ZEMRAK_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
    if (c.library == nullptr) {
        // The destructor doesn't run for an object whose constructor throws, so the slot is freed
        // here for the next frontend.
        current = nullptr;
        throw std::runtime_error(std::string("cannot load the core: ") + dlerror());
    }
    find(c.library, "retro_init", c.init);
    find(c.library, "retro_deinit", c.deinit);
    find(c.library, "retro_api_version", c.apiVersion);
    find(c.library, "retro_get_system_info", c.systemInfo);
    find(c.library, "retro_get_system_av_info", c.avInfo);
    find(c.library, "retro_set_environment", c.setEnvironment);
    find(c.library, "retro_set_video_refresh", c.setVideo);
    find(c.library, "retro_set_audio_sample", c.setAudioSample);
    find(c.library, "retro_set_audio_sample_batch", c.setAudioBatch);
    find(c.library, "retro_set_input_poll", c.setInputPoll);
    find(c.library, "retro_set_input_state", c.setInputState);
    find(c.library, "retro_set_controller_port_device", c.setControllerPortDevice);
    find(c.library, "retro_reset", c.reset);
    find(c.library, "retro_run", c.run);
    find(c.library, "retro_serialize_size", c.serializeSize);
    find(c.library, "retro_serialize", c.serialize);
    find(c.library, "retro_unserialize", c.unserialize);
    find(c.library, "retro_cheat_reset", c.cheatReset);
    find(c.library, "retro_cheat_set", c.cheatSet);
    find(c.library, "retro_load_game", c.loadGame);
    find(c.library, "retro_load_game_special", c.loadGameSpecial);
    find(c.library, "retro_unload_game", c.unloadGame);
    find(c.library, "retro_get_region", c.region);
    find(c.library, "retro_get_memory_data", c.memoryData);
    find(c.library, "retro_get_memory_size", c.memorySize);

    // In the order RetroArch makes these calls.
    c.setEnvironment(Callbacks::environment);
    c.setVideo(Callbacks::video);
    c.setAudioSample(Callbacks::audioSample);
    c.setAudioBatch(Callbacks::audioBatch);
    c.setInputPoll(Callbacks::inputPoll);
    c.setInputState(Callbacks::inputState);
    c.init();
    // A null game asks the core to start without content.
    if (!c.loadGame(nullptr)) {
        throw std::runtime_error("the core refuses to start without content");
    }
}

// The core may still call back while it unloads and shuts down, so current is cleared last. The
// function pointers in core_ are dead once the library is closed.
TestFrontend::~TestFrontend() {
    core_->unloadGame();
    core_->deinit();
    dlclose(core_->library);
    current = nullptr;
}

// The pad is stored first because the core asks for it during the call. Clearing current_ drops
// whatever callbacks recorded since the last run, and last_ changes only when the core has
// returned, so it always describes a finished call.
void TestFrontend::run(const PadHold& pad) {
    pad_ = pad;
    current_ = {};
    core_->run();
    last_ = current_;
}

// Holds the same pad throughout; afterwards last_ covers the final call only, and a count of zero
// leaves it as it was.
void TestFrontend::runCalls(int calls, const PadHold& pad) {
    for (int i = 0; i < calls; ++i) {
        run(pad);
    }
}

// Calls straight into the core, outside run(), and needs the core to have registered its keyboard
// callback first.
void TestFrontend::keyEvent(bool down, unsigned keycode, std::uint32_t character,
                            std::uint16_t modifiers) {
    keyboard(down, keycode, character, modifiers);
}

// The core is asked for the size on each save, and the buffer is exactly that long.
std::vector<std::uint8_t> TestFrontend::save() {
    std::vector<std::uint8_t> state(core_->serializeSize());
    if (!core_->serialize(state.data(), state.size())) {
        throw std::runtime_error("retro_serialize failed");
    }
    return state;
}

// A refused state is reported through the result, whereas save() throws on failure.
bool TestFrontend::load(const std::vector<std::uint8_t>& state) {
    return core_->unserialize(state.data(), state.size());
}

// The core learns of the change when it next asks whether options were updated. Setting the same
// value again raises the flag too.
void TestFrontend::setOption(const std::string& key, const std::string& value) {
    options_[key] = value;
    optionsChanged_ = true;
}

}  // namespace zemrak::testing
