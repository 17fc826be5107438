// The window's host with a game controller of SDL's virtual joysticks, plugged in and out while
// it runs: the keystrokes that reach the keyboard buffer are those of the keys the controls
// stand for, held controls repeat as held keys do. Needs a display (gamepad_e2e.sh gives it one).
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_host.hpp"
#include "hosts/sdl/sdl_video.hpp"
#include "hosts/shared/time_of_day.hpp"
#include "platform/keyboard_buffer.hpp"

namespace zemrak {
namespace {

using namespace std::chrono_literals;

const KeyText enter{Keystroke::character(keys::enter)};
const KeyText escape{Keystroke::character(keys::escape)};
const KeyText up{Keystroke::extended(keys::up)};
const KeyText down{Keystroke::extended(keys::down)};
const KeyText left{Keystroke::extended(keys::left)};
const KeyText right{Keystroke::extended(keys::right)};
using Typed = std::vector<KeyText>;

}  // namespace

void PrintTo(const KeyText& key, std::ostream* out) {
    *out << '[';
    for (int i = 0; i < key.size(); ++i) {
        *out << (i == 0 ? "" : ",") << static_cast<int>(key[i]);
    }
    *out << ']';
}

namespace {

class Gamepad : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The test's window need not have the focus for the controller to reach it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        video_ = std::make_unique<Video>(GameOptions{.windowScale = 1});
        // Nor does the window losing it pause the game here.
        host_ = std::make_unique<SdlHost>(*video_, nullptr, clock_,
                                          SdlHostOptions{.pauseOnFocusLoss = false});
        plugIn();
    }
    void TearDown() override {
        unplug();
        host_.reset();
        video_.reset();
    }

    void plugIn() {
        const int device =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        device_ = device;
        joystick_ = SDL_JoystickOpen(device);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        ASSERT_EQ(typed(), Typed{});
    }
    void unplug() {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
            SDL_JoystickDetachVirtual(*device_);
            joystick_ = nullptr;
        }
    }

    // Each change is sent at once, as its own event, as a real controller's would be.
    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
        SDL_JoystickUpdate();
    }
    void stick(Sint16 x, Sint16 y) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
        SDL_JoystickUpdate();
    }
    // What the host hands the game now.
    Typed typed() {
        Typed result;
        for (const Keystroke keystroke : host_->collectTyped()) {
            result.emplace_back(keystroke);
        }
        return result;
    }
    Typed tap(SDL_GameControllerButton which) {
        button(which, true);
        button(which, false);
        return typed();
    }

    TimeOfDayClock clock_;
    std::unique_ptr<Video> video_;
    std::unique_ptr<SdlHost> host_;
    std::optional<int> device_;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(Gamepad, ControlsTypeTheKeysTheyStandFor) {
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_A), Typed{enter});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_START), Typed{enter});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_BACK), Typed{escape});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_B), Typed{});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_UP), Typed{up});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN), (Typed{down}));
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Typed{left});
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Typed{right});
    stick(-32768, 0);
    EXPECT_EQ(typed(), Typed{left});
    stick(0, 32767);
    EXPECT_EQ(typed(), Typed{down});
    stick(32767, 0);
    EXPECT_EQ(typed(), Typed{right});
    stick(0, -32768);
    EXPECT_EQ(typed(), Typed{up});
    stick(0, 0);
    EXPECT_EQ(typed(), Typed{});
    // The stick moved along one axis alone.
    stick(0, 32767);
    EXPECT_EQ(typed(), Typed{down});
    stick(0, 0);
    stick(-32768, 0);
    EXPECT_EQ(typed(), Typed{left});
}

TEST_F(Gamepad, AHeldControlRepeatsUntilLetGo) {
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(typed(), Typed{right});
    // The keyboard's repeat: half a second, then 30 a second; 0.7 s hold at least 7.
    std::this_thread::sleep_for(700ms);
    const Typed repeats = typed();
    EXPECT_GE(repeats.size(), 7U);
    EXPECT_EQ(Typed(repeats.size(), right), repeats);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    typed();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(typed(), Typed{});
}

// A key let go in another window sends no release to this one: losing the focus ends its
// repeat.
TEST_F(Gamepad, AKeyHeldAsTheWindowLosesTheFocusRepeatsNoMore) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    press.key.keysym.sym = SDLK_RIGHT;
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    EXPECT_EQ(typed(), Typed{right});
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&focusLost), 1) << SDL_GetError();
    EXPECT_EQ(typed(), Typed{});
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(typed(), Typed{}) << "the repeat of a key whose release went elsewhere";
}

TEST_F(Gamepad, UnpluggedWhileHeldItStopsAndPluggedInAgainItPlays) {
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(typed(), Typed{down});
    unplug();
    EXPECT_EQ(typed(), Typed{});
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(typed(), Typed{}) << "no repeat of a control that is gone";
    plugIn();
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_A), Typed{enter});
}

}  // namespace
}  // namespace zemrak
