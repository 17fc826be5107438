// The core as a frontend drives it: loaded with dlopen by a frontend of our own, its pictures
// checked against the replay tool's frames of the same moments, worked out from the rules of
// the frontend's clock.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "replay_tool.hpp"
#include "temporary_folder.hpp"
#include "test_frontend.hpp"

namespace zemrak::testing {
namespace {

// The game's time after `calls` calls of a 60 Hz frontend, in units of 1/32 tick, from the start.
std::int64_t unitsAfter(std::int64_t calls) {
    return calls * 32 * 1193180 / (65536 * 60);
}
// 12:00:00 as a start: tick floor(4320000 * 1193180 / 6553600).
constexpr std::int64_t noonUnits = 32 * (4320000LL * 1193180 / 6553600);

std::uint64_t screenHash(const std::vector<std::uint8_t>& colours) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t colour : colours) {
        hash = (hash ^ colour) * 0x100000001b3ULL;
    }
    return hash;
}

// What a trace line says of its frame.
struct TracedFrame {
    std::int64_t time = 0;  // when the line was written: the next frame starts there
    std::optional<std::int64_t> lastToneStart;
    std::uint64_t screen = 0;
    std::int64_t rng = 0;
    bool exit = false;
};

std::int64_t numberAfter(const std::string& line, const std::string& name) {
    return std::stoll(line.substr(line.find("\"" + name + "\":") + name.size() + 3));
}

std::vector<TracedFrame> readTrace(const std::string& text) {
    std::vector<TracedFrame> frames;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        TracedFrame frame;
        frame.exit = line.starts_with("{\"exit\"");
        frame.time = numberAfter(line, "time");
        frame.rng = numberAfter(line, "rng");
        const std::size_t tones = line.find("\"tones\":[") + 9;
        const std::size_t end = line.find("]]", tones);
        if (line[tones] == '[') {
            const std::size_t last = line.rfind(',', end);
            frame.lastToneStart = std::stoll(line.substr(last + 1));
        }
        if (!frame.exit) {
            const std::size_t screen = line.find("\"screen\":\"") + 10;
            frame.screen = std::stoull(line.substr(screen, 16), nullptr, 16);
        }
        frames.push_back(frame);
    }
    return frames;
}

// The frame on the screen at the end of call `calls`: the last whose page was copied to the
// screen by then. Its page is copied when its last tone starts, or at its start without one.
std::size_t shownFrame(const std::vector<TracedFrame>& trace, std::int64_t start,
                       std::int64_t calls) {
    const std::int64_t clock = start + unitsAfter(calls);
    std::size_t shown = 0;
    for (std::size_t frame = 1; frame < trace.size() && !trace[frame].exit; ++frame) {
        const std::int64_t shownAt = trace[frame].lastToneStart.value_or(trace[frame - 1].time);
        if (shownAt <= clock) {
            shown = frame;
        }
    }
    return shown;
}

std::filesystem::path onlyFile(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    EXPECT_EQ(files.size(), 1U);
    return files.empty() ? folder : files.front();
}

// The keystroke lines of a recording: its frame lines without at: and rng: items.
std::vector<std::string> typedWords(const std::filesystem::path& recording) {
    std::vector<std::string> words;
    std::ifstream file(recording);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("#")) {
            continue;
        }
        std::istringstream items(line);
        std::string item;
        items >> item;  // the frame
        while (items >> item) {
            if (!item.starts_with("at:") && !item.starts_with("rng:")) {
                words.push_back(item);
            }
        }
    }
    return words;
}

const std::map<std::string, std::string> atNoon{{"zemrak_start_time", "12:00:00"}};
std::map<std::string, std::string> recordedAtNoon() {
    return {{"zemrak_start_time", "12:00:00"}, {"zemrak_record", "on"}};
}

PadHold hold(std::initializer_list<unsigned> buttons) {
    PadHold pad;
    pad.buttons = buttons;
    return pad;
}

// A session that leaves the title, steers with a held arrow (so that it repeats) and the stick.
PadHold playedPad(int call) {
    if (call >= 20 && call < 22) {
        return hold({RETRO_DEVICE_ID_JOYPAD_START});
    }
    if (call >= 40 && call < 110) {
        return hold({RETRO_DEVICE_ID_JOYPAD_RIGHT});
    }
    if (call >= 130 && call < 170) {
        PadHold pad;
        pad.stickY = 30000;
        return pad;
    }
    return {};
}

TEST(LibretroCore, DescribesAContentLessGameOfFixedTiming) {
    TestFrontend frontend;
    TestFrontend::Core& core = frontend.core();
    EXPECT_EQ(core.apiVersion(), RETRO_API_VERSION);
    retro_system_info system{};
    core.systemInfo(&system);
    EXPECT_STREQ(system.library_name, "ZEMRAK");
    EXPECT_STREQ(system.library_version, ZEMRAK_PROJECT_VERSION);
    EXPECT_FALSE(system.need_fullpath);
    EXPECT_TRUE(frontend.noGameSupported);

    retro_system_av_info av{};
    core.avInfo(&av);
    EXPECT_EQ(av.geometry.base_width, 320U);
    EXPECT_EQ(av.geometry.base_height, 200U);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0F / 3.0F);
    EXPECT_EQ(av.timing.fps, 60.0);
    EXPECT_EQ(av.timing.sample_rate, 48000.0);
    EXPECT_EQ(frontend.pixelFormat, RETRO_PIXEL_FORMAT_XRGB8888);

    const std::vector<std::pair<std::string, std::string>> options{
        {"zemrak_start_time", "Start time (takes effect at the next start); real|12:00:00"},
        {"zemrak_aspect", "Aspect ratio; 4:3|16:10"},
        {"zemrak_record", "Record each session into the save folder (next start); off|on"}};
    EXPECT_EQ(frontend.declaredOptions, options);
    std::set<std::pair<unsigned, unsigned>> described;
    for (const retro_input_descriptor& d : frontend.descriptors) {
        described.emplace(d.device, d.id);
    }
    EXPECT_EQ(described.size(), 9U);
    EXPECT_NE(frontend.keyboard, nullptr);

    EXPECT_EQ(core.region(), unsigned{RETRO_REGION_NTSC});
    EXPECT_EQ(core.memoryData(RETRO_MEMORY_SAVE_RAM), nullptr);
    EXPECT_EQ(core.memorySize(RETRO_MEMORY_SAVE_RAM), 0U);
    EXPECT_FALSE(core.loadGameSpecial(0, nullptr, 0));
    core.setControllerPortDevice(0, RETRO_DEVICE_JOYPAD);
    core.cheatReset();
    core.cheatSet(0, true, "");

    // The square pixels of the option, at once.
    frontend.run();
    EXPECT_FALSE(frontend.geometryChange);
    frontend.setOption("zemrak_aspect", "16:10");
    frontend.run();
    ASSERT_TRUE(frontend.geometryChange);
    EXPECT_FLOAT_EQ(frontend.geometryChange->aspect_ratio, 1.6F);
    core.avInfo(&av);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 1.6F);
}

TEST(LibretroCore, EveryCallShowsOnePictureAndSoundsEightHundredSamples) {
    TestFrontend frontend(atNoon);
    bool sounded = false;
    for (int call = 1; call <= 240; ++call) {
        frontend.run(playedPad(call));
        const TestFrontend::Call& last = frontend.last();
        ASSERT_EQ(last.videoFrames, 1) << "call " << call;
        EXPECT_EQ(last.width, 320U);
        EXPECT_EQ(last.height, 200U);
        EXPECT_EQ(last.pitch, 320U * 4);
        ASSERT_EQ(std::count(last.colours.begin(), last.colours.end(), 0xFF), 0)
            << "a pixel of no colour of the game in call " << call;
        ASSERT_EQ(last.samples.size(), 800U) << "call " << call;
        EXPECT_TRUE(last.channelsEqual);
        // The same reads in every call, so that an input movie plays back: the buttons, then
        // the stick's x and y.
        EXPECT_EQ(last.inputStateCalls, 3);
        sounded = sounded || std::any_of(last.samples.begin(), last.samples.end(),
                                         [](std::int16_t sample) { return sample != 0; });
    }
    EXPECT_TRUE(sounded);
}

// A frontend without XRGB8888 gets the same pictures in RGB565.
TEST(LibretroCore, ShowsTheSamePicturesInRgb565) {
    std::vector<std::vector<std::uint8_t>> wide;
    {
        TestFrontend frontend(atNoon);
        for (int call = 1; call <= 120; ++call) {
            frontend.run(playedPad(call));
            wide.push_back(frontend.last().colours);
        }
    }
    TestFrontend frontend(atNoon, std::nullopt, {.xrgb8888 = false});
    EXPECT_EQ(frontend.pixelFormat, RETRO_PIXEL_FORMAT_RGB565);
    for (int call = 1; call <= 120; ++call) {
        frontend.run(playedPad(call));
        ASSERT_EQ(frontend.last().pitch, 320U * 2);
        ASSERT_EQ(frontend.last().colours, wide[call - 1]) << "call " << call;
    }
}

// What run-ahead and rewind rely on: a state saved, two calls run, the state loaded and the same
// two calls give the pictures and the sound of a session never interrupted, wherever it stands:
// a page due later, a held key repeating, keys waiting for the next frame, tones sounding, the
// exit cue playing. And the state's size never changes.
TEST(LibretroCore, LoadingAStateGivesTheSameCallsAgain) {
    constexpr int calls = 300;
    const auto pad = [](int call) {
        return call == 250 ? hold({RETRO_DEVICE_ID_JOYPAD_SELECT}) : playedPad(call);
    };
    std::vector<TestFrontend::Call> uninterrupted(calls + 3);
    {
        TestFrontend frontend(atNoon);
        for (int call = 1; call <= calls + 2; ++call) {
            frontend.run(pad(call));
            uninterrupted[call] = frontend.last();
        }
        EXPECT_TRUE(frontend.shutdownAsked) << "Select at call 250 ends the game";
    }
    TestFrontend frontend(atNoon);
    const std::size_t size = frontend.core().serializeSize();
    const auto expectCall = [&](int call) {
        frontend.run(pad(call));
        ASSERT_EQ(frontend.last().colours, uninterrupted[call].colours) << "call " << call;
        ASSERT_EQ(frontend.last().samples, uninterrupted[call].samples) << "call " << call;
    };
    for (int call = 0; call < calls; ++call) {
        const std::vector<std::uint8_t> state = frontend.save();
        ASSERT_EQ(frontend.core().serializeSize(), size);
        ASSERT_EQ(state.size(), size);
        for (int again = 0; again < 2; ++again) {
            expectCall(call + 1);
            expectCall(call + 2);
            ASSERT_TRUE(frontend.load(state)) << "call " << call;
        }
        expectCall(call + 1);
    }
}

// Every picture the core showed is the replay tool's picture of the frame shown at that moment,
// replaying the session's recording, a rewind in the middle included.
TEST(LibretroCore, TheRecordingReplaysToThePicturesShown) {
    const TemporaryFolder folder;
    std::map<std::int64_t, std::uint64_t> shown;  // by call
    {
        TestFrontend frontend(recordedAtNoon(), folder.path());
        std::vector<std::uint8_t> rewindPoint;
        for (int call = 1; call <= 200; ++call) {
            frontend.run(playedPad(call));
            shown[call] = screenHash(frontend.last().colours);
            if (call == 60) {
                rewindPoint = frontend.save();
            }
        }
        // Back to call 60, and on with another way of playing.
        ASSERT_TRUE(frontend.load(rewindPoint));
        for (int call = 61; call <= 260; ++call) {
            frontend.run(call < 90 ? hold({RETRO_DEVICE_ID_JOYPAD_UP}) : PadHold{});
            shown[call] = screenHash(frontend.last().colours);
        }
    }
    const std::filesystem::path recording = onlyFile(folder.path());
    ToolRun run;
    run.args = {"--trace", "-", recording.string()};
    const ToolResult replay = runTool(run, folder.path(), folder.path());
    ASSERT_EQ(replay.status, 0) << replay.errors;
    const std::vector<TracedFrame> trace = readTrace(replay.output);
    ASSERT_GT(trace.size(), 30U);
    // It ends with the generator check of the last frame the core ran: the last one due by the
    // last call.
    std::size_t lastFrame = 0;
    while (trace[lastFrame].time <= noonUnits + unitsAfter(260)) {
        ++lastFrame;
    }
    std::ifstream file(recording);
    std::string line;
    std::string lastLine;
    while (std::getline(file, line)) {
        lastLine = line;
    }
    EXPECT_EQ(lastLine, std::to_string(lastFrame) + " rng:" + std::to_string(trace[lastFrame].rng));
    for (const auto& [call, hash] : shown) {
        const std::size_t frame = shownFrame(trace, noonUnits, call);
        ASSERT_EQ(hash, trace[frame].screen) << "call " << call << ", frame " << frame;
    }
}

// Going on from a state of another session ends the recording there, with a note, and what it
// holds still replays.
TEST(LibretroCore, AStateOfAnotherSessionEndsTheRecording) {
    std::vector<std::uint8_t> otherSession;
    {
        TestFrontend frontend(atNoon);
        frontend.runCalls(20);
        frontend.runCalls(2, hold({RETRO_DEVICE_ID_JOYPAD_START}));
        frontend.runCalls(60, hold({RETRO_DEVICE_ID_JOYPAD_DOWN}));
        otherSession = frontend.save();
    }
    const TemporaryFolder folder;
    {
        TestFrontend frontend(recordedAtNoon(), folder.path());
        frontend.runCalls(120, hold({RETRO_DEVICE_ID_JOYPAD_START}));
        ASSERT_TRUE(frontend.load(otherSession));
        frontend.runCalls(60, hold({RETRO_DEVICE_ID_JOYPAD_UP}));
    }
    const std::filesystem::path recording = onlyFile(folder.path());
    std::ifstream file(recording);
    std::string line;
    std::string lastLine;
    while (std::getline(file, line)) {
        lastLine = line;
    }
    EXPECT_EQ(lastLine,
              "# the session went on from a save state of another session: the recording ends "
              "here");
    ToolRun run;
    run.args = {"--trace", "-", recording.string()};
    const ToolResult replay = runTool(run, folder.path(), folder.path());
    EXPECT_EQ(replay.status, 0) << replay.errors;
}

// A recording never replaces a file: a second session started within the same second takes
// another name.
TEST(LibretroCore, RecordingsNeverReplaceAFile) {
    const TemporaryFolder folder;
    for (int session = 0; session < 2; ++session) {
        TestFrontend frontend(recordedAtNoon(), folder.path());
        frontend.runCalls(10);
    }
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.insert(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 2U);
    const std::string first = *names.begin();
    EXPECT_TRUE(first.starts_with("zemrak-") && first.ends_with(".keys")) << first;
}

std::uint32_t crcOf(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(count)));
}

void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t getLe64(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

void putLe64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A damaged state, or one that is not of this version, is refused, and the session goes on as
// if nothing had been tried.
TEST(LibretroCore, RefusesDamagedAndForeignStates) {
    TestFrontend frontend(atNoon);
    for (int call = 1; call <= 80; ++call) {
        frontend.run(playedPad(call));
    }
    const std::vector<std::uint8_t> state = frontend.save();
    const std::size_t size = state.size();
    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> damages;
    const auto damaged = [&state](const auto& change) {
        std::vector<std::uint8_t> bytes = state;
        change(bytes);
        return bytes;
    };
    damages.push_back({"a bit of the core's part", damaged([](auto& b) { b[40] ^= 0x10; })});
    damages.push_back(
        {"a bit of the machine's part", damaged([size](auto& b) { b[size - 100] ^= 1; })});
    damages.push_back({"cut short", std::vector<std::uint8_t>(state.begin(), state.end() - 1)});
    damages.push_back({"another magic", damaged([](auto& b) { b[0] = 'X'; })});
    damages.push_back({"another version, checksum right", damaged([size](auto& b) {
                           putLe32(b, 8, 2);
                           putLe32(b, size - 4, crcOf(b, size - 4));
                       })});
    damages.push_back({"the machine's version changed, checksums right", damaged([size](auto& b) {
                           // The machine's state follows the core's part and ends before the
                           // core's checksum; its own version follows its magic.
                           const auto magic =
                               std::search(b.begin() + 16, b.end(), std::begin("ZEMRAKSS"),
                                           std::begin("ZEMRAKSS") + 8);
                           const std::size_t at = magic - b.begin();
                           putLe32(b, at + 8, 99);
                           putLe32(b, size - 4, crcOf(b, size - 4));
                       })});
    damages.push_back({"an impossible sound, checksum right", damaged([size](auto& b) {
                           // The count of tones waiting, past its 64 slots.
                           b[16 + 8 + 8 + 32000 + 1 + 8 + 1 + 30 + 1 + 4 + 1 + 1 + 8 + 8 + 2] = 200;
                           putLe32(b, size - 4, crcOf(b, size - 4));
                       })});
    // The call count, right after the header, and the sound's position with it, 256 calls on:
    // a clock that the game's time is behind, which no call leaves.
    damages.push_back({"a later clock, checksum right", damaged([size](auto& b) {
                           constexpr std::size_t calls = 16;
                           constexpr std::size_t soundPosition =
                               16 + 8 + 8 + 32000 + 9 + 31 + 23 + 2 + 1 + 64 * 20 + 8 * 3;
                           putLe64(b, calls, getLe64(b, calls) + 256);
                           putLe64(b, soundPosition, getLe64(b, soundPosition) + 256 * 800);
                           putLe32(b, size - 4, crcOf(b, size - 4));
                       })});
    damages.push_back({"noise", std::vector<std::uint8_t>(size, 0x5A)});

    frontend.run(playedPad(81));
    const std::vector<std::uint8_t> next = frontend.last().colours;
    for (const Damage& damage : damages) {
        ASSERT_TRUE(frontend.load(state));
        EXPECT_FALSE(frontend.load(damage.bytes)) << damage.what;
        frontend.run(playedPad(81));
        EXPECT_EQ(frontend.last().colours, next) << "after " << damage.what;
    }
}

// What the pad and the keyboard type, as the recording lists it.
struct Typing {
    const char* what;
    std::function<void(TestFrontend&)> type;
    std::vector<std::string> words;
};

void pressFor(TestFrontend& frontend, const PadHold& pad) {
    frontend.run(pad);
}
void key(TestFrontend& frontend, unsigned keycode, std::uint32_t character,
         std::uint16_t modifiers = 0) {
    frontend.keyEvent(true, keycode, character, modifiers);
    frontend.keyEvent(false, keycode, 0, modifiers);
    frontend.run();
}
PadHold stick(int x, int y) {
    PadHold pad;
    pad.stickX = x;
    pad.stickY = y;
    return pad;
}

TEST(LibretroCore, PadAndKeyboardTypeThePcKeys) {
    // clang-format off
    const std::vector<Typing> cases{
        {"A",      [](auto& f) { pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_A})); },      {"enter"}},
        {"Start",  [](auto& f) { pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_START})); },  {"enter"}},
        {"Select", [](auto& f) { pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_SELECT})); }, {"esc"}},
        {"up",     [](auto& f) { pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_UP})); },     {"up"}},
        {"down",   [](auto& f) { pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_DOWN})); },   {"down"}},
        {"left",   [](auto& f) { pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_LEFT})); },   {"left"}},
        {"right",  [](auto& f) { pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_RIGHT})); },  {"right"}},
        {"A and Start together", [](auto& f) {
             pressFor(f, hold({RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_START})); }, {"enter"}},
        {"stick right",  [](auto& f) { pressFor(f, stick(20000, 0)); },  {"right"}},
        {"stick up",     [](auto& f) { pressFor(f, stick(0, -20000)); }, {"up"}},
        {"stick less than half way", [](auto& f) { pressFor(f, stick(16000, -16000)); }, {}},
        {"stick wobbling above a quarter", [](auto& f) {
             for (const int x : {20000, 9000, 17000, 9000}) { pressFor(f, stick(x, 0)); } }, {"right"}},
        {"Return",      [](auto& f) { key(f, RETROK_RETURN, '\r'); },                    {"enter"}},
        {"keypad Enter", [](auto& f) { key(f, RETROK_KP_ENTER, '\r'); },                 {"enter"}},
        {"Escape",      [](auto& f) { key(f, RETROK_ESCAPE, 27); },                      {"esc"}},
        {"arrow up",    [](auto& f) { key(f, RETROK_UP, 0); },                           {"up"}},
        {"a",           [](auto& f) { key(f, RETROK_a, 'a'); },                          {"'a'"}},
        {"Shift a",     [](auto& f) { key(f, RETROK_a, 'A', RETROKMOD_SHIFT); },         {"'A'"}},
        {"space",       [](auto& f) { key(f, RETROK_SPACE, ' '); },                      {"space"}},
        {"F1",          [](auto& f) { key(f, RETROK_F1, 0); },                           {"ext:59"}},
        // Text that comes without a key, as a frontend hands over the second character of a key
        // that types two: a key going down, and no key up to follow.
        {"e acute typed alone", [](auto& f) { f.keyEvent(true, RETROK_UNKNOWN, U'\u00e9'); f.run(); }, {"char:130"}},
        {"Shift alone", [](auto& f) { key(f, RETROK_LSHIFT, 0, RETROKMOD_SHIFT); },      {}},
    };
    // clang-format on
    for (const bool bitmasks : {true, false}) {
        for (const Typing& typing : cases) {
            const TemporaryFolder folder;
            {
                TestFrontend frontend(recordedAtNoon(), folder.path(), {.bitmasks = bitmasks});
                frontend.runCalls(5);
                typing.type(frontend);
                // Longer than the repeat's delay: a key let go repeats nothing.
                frontend.runCalls(40);
            }
            EXPECT_EQ(typedWords(onlyFile(folder.path())), typing.words)
                << typing.what << (bitmasks ? "" : ", the buttons read one by one");
        }
    }
}

// A held arrow repeats as a held PC key: after half a second, then 30 times a second, on the
// frontend's clock; another key pressed ends the repeat.
TEST(LibretroCore, HeldArrowsRepeatLikeAPcKey) {
    const TemporaryFolder folder;
    {
        TestFrontend frontend(recordedAtNoon(), folder.path());
        frontend.runCalls(20);
        // Calls 21 to 79: pressed at 350000 us, the repeats are due from 850000 us on, every
        // 1000000/30 us, and the last call is at 1316666 us: 15 repeats, the next due at
        // 1350000 us.
        frontend.runCalls(59, hold({RETRO_DEVICE_ID_JOYPAD_RIGHT}));
        // Left pressed at 1333333 us, right still held: only left repeats now, from 1833333 us
        // on, and both are let go at 1816666 us.
        frontend.runCalls(29, hold({RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_LEFT}));
        frontend.runCalls(20);
    }
    std::vector<std::string> expected(16, "right");
    expected.push_back("left");
    EXPECT_EQ(typedWords(onlyFile(folder.path())), expected);
}

// Select is Esc: the game ends as its rules say, with the exit cue, then the core asks the
// frontend to close; not before the cue has sounded.
TEST(LibretroCore, EscEndsTheGameThenAsksTheFrontendToClose) {
    TestFrontend frontend(atNoon);
    frontend.runCalls(30);
    frontend.run(hold({RETRO_DEVICE_ID_JOYPAD_SELECT}));
    int calls = 0;
    bool sounded = false;
    while (!frontend.shutdownAsked && calls < 100) {
        frontend.run();
        sounded =
            sounded || std::any_of(frontend.last().samples.begin(), frontend.last().samples.end(),
                                   [](std::int16_t s) { return s != 0; });
        ++calls;
    }
    EXPECT_TRUE(frontend.shutdownAsked);
    EXPECT_TRUE(sounded) << "the exit cue";
    // The frame reading Esc ends within a frame of 0.1 s or so, the six tones of the cue within
    // 6 x 16 units more: some 20 calls; the core still answers afterwards.
    EXPECT_GT(calls, 6);
    EXPECT_LT(calls, 40);
    frontend.runCalls(3);
    EXPECT_EQ(frontend.last().samples.size(), 800U);
    EXPECT_EQ(frontend.core().serializeSize(), frontend.save().size());
}

// A reset starts the game again from its start-up: at noon, the same pictures as at first.
TEST(LibretroCore, ResetStartsAgain) {
    TestFrontend frontend(atNoon);
    std::vector<std::vector<std::uint8_t>> first;
    for (int call = 1; call <= 40; ++call) {
        frontend.run(playedPad(call));
        first.push_back(frontend.last().colours);
    }
    frontend.core().reset();
    for (int call = 1; call <= 40; ++call) {
        frontend.run(playedPad(call));
        ASSERT_EQ(frontend.last().colours, first[call - 1]) << "call " << call;
    }
}

}  // namespace
}  // namespace zemrak::testing
