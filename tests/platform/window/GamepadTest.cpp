// Gamepads plugged in and out while the game runs, on SDL's virtual joystick (no device needed):
// buttons and the stick become the game's actions, the focus ring and the tap follow them, and
// what a pad held is let go when it is pulled out.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TouchArea.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Gamepads.h"

using namespace platform;

namespace {

class Counter : public Component {
public:
    int taps = 0, presses = 0;
    void onTap() { ++taps; }
    void onPress() { ++presses; }
    const MethodTable& methods() const override {
        static const MethodTable table(Component::methods(),
                                       {method("onTap", &Counter::onTap), method("onPress", &Counter::onPress)});
        return table;
    }
};

struct GamepadTest : ::testing::Test {
    Engine engine;
    Input& input = Input::get();
    Gamepads pads;
    SDL_Joystick* stick = nullptr;
    int device = -1;

    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0 || !pads.start()) GTEST_SKIP() << SDL_GetError();
    }
    void TearDown() override {
        unplug();
        pads.stop();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    void plug() {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        pump();
    }
    void unplug() {
        if (!stick) return;
        SDL_JoystickClose(stick);
        SDL_JoystickDetachVirtual(device);
        stick = nullptr;
        pump();
    }
    void pump() {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.handle(e, input);
    }
    void frame() {
        pump();
        engine.frame(1.0 / 60);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
        frame();
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(stick, a, v);
        frame();
    }
};

TEST_F(GamepadTest, PluggedInMidGameItsButtonsAreActionsAndUnpluggingLetsGo) {
    EXPECT_EQ(pads.count(), 0);
    plug();
    ASSERT_EQ(pads.count(), 1);

    button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(input.getActionDown(Action::Back));
    EXPECT_EQ(input.actionSource(Action::Back), TapSource::Gamepad);
    button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_FALSE(input.getAction(Action::Back));

    button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(input.getActionDown(Action::Pause));
    button(SDL_CONTROLLER_BUTTON_START, false);

    // The stick: one move per push, none while it stays out, another after it came back.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_TRUE(input.getActionDown(Action::Down));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 25000);
    EXPECT_FALSE(input.getActionDown(Action::Down));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 20000);  // between the two thresholds: still held
    EXPECT_TRUE(input.getAction(Action::Down));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_FALSE(input.getAction(Action::Down));
    axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_TRUE(input.getActionDown(Action::Left));

    // Pulled out with the stick pushed and a button held: nothing stays down.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    frame();
    EXPECT_TRUE(input.getAction(Action::Press));
    unplug();
    engine.frame(1.0 / 60);
    EXPECT_EQ(pads.count(), 0);
    EXPECT_FALSE(input.getAction(Action::Press));
    EXPECT_FALSE(input.getAction(Action::Left));

    // And plugged in again, it works as before.
    plug();
    EXPECT_EQ(pads.count(), 1);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_TRUE(input.getActionDown(Action::Up));
}

TEST_F(GamepadTest, TheSouthButtonTapsInAMatchAndPressesTheFocusedButtonOnAMenu) {
    auto* logic = engine.createObject("Logic", nullptr)->addComponent<Counter>();
    GameObject* root = engine.createObject("Canvas", nullptr);
    root->addComponent<Canvas>();
    auto* area = engine.createObject("Touch", &root->transform())->addComponent<TouchArea>();
    area->setOnPress(*logic, "onTap");
    auto* pauseRect = engine.createObject("Pause", &root->transform())->addComponent<UiRect>();
    pauseRect->setAnchors({0, 0}, {0, 0});
    pauseRect->setSize({120, 80});
    pauseRect->setAnchoredPosition({100, 640});
    pauseRect->gameObject().addComponent<Image>();
    auto* pause = pauseRect->gameObject().addComponent<Button>();
    pause->setOnClick(*logic, "onPress");

    plug();
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_EQ(area->presses(), 1);
    EXPECT_EQ(input.lastTapSource(), TapSource::Gamepad);

    // The d-pad takes the ring to the pause button; A presses it through the pointer.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_TRUE(UiSystem::get().focus().visible());
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_EQ(logic->presses, 1);
    EXPECT_EQ(area->presses(), 1);

    // Rumble requests reach the pad (a virtual one cannot shake, but the call must be safe).
    pads.attach(input);
    input.rumble(0.8f, 100);
    EXPECT_EQ(input.rumbles(), 1);
}

}  // namespace
