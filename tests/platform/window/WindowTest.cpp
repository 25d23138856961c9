// The window's input mapping and option parsing, checked without a display.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <cstdlib>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Letterbox.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"
#include "tests/platform/window/ManualClock.h"

using namespace platform;

namespace {

TEST(WindowSize, ParsesWidthByHeightAndRejectsTheRest) {
    struct Case {
        const char* text;
        int w, h;  // 0: rejected
    };
    const Case cases[] = {{"1000x1000", 1000, 1000},
                          {"1280X720", 1280, 720},
                          {"1x1", 1, 1},
                          {"16384x16384", 16384, 16384},
                          {"16385x100", 0, 0},
                          {"0x720", 0, 0},
                          {"-5x720", 0, 0},
                          {"1280x", 0, 0},
                          {"x720", 0, 0},
                          {"1280", 0, 0},
                          {"1280x720x3", 0, 0},
                          {"12a0x720", 0, 0},
                          {" 1280x720", 0, 0},
                          {"", 0, 0},
                          {"99999999999x1", 0, 0}};
    for (const Case& c : cases) {
        const auto size = parseWindowSize(c.text);
        if (c.w == 0) {
            EXPECT_FALSE(size.has_value()) << c.text;
        } else {
            ASSERT_TRUE(size.has_value()) << c.text;
            EXPECT_EQ(size->width, c.w) << c.text;
            EXPECT_EQ(size->height, c.h) << c.text;
        }
    }
}

TEST(WindowGeometry, KeptAsTextAndReadBackOnlyWhenWhole) {
    const WindowGeometry g{-20, 35, 1600, 900, true};
    EXPECT_EQ(geometryText(g), "-20,35,1600,900,1");
    EXPECT_EQ(parseWindowGeometry(geometryText(g)), g);
    for (const char* bad : {"", "1,2,3,4", "1,2,3,4,5", "1,2,0,4,0", "1,2,3,20000,0", "1,2,3,4,0,", "a,2,3,4,0",
                            "1,2,3,4,1 ", "200000,0,10,10,0", "1,,3,4,0"})
        EXPECT_FALSE(parseWindowGeometry(bad)) << bad;
}

TEST(WindowKeys, SdlKeysMapToTheGamesKeys) {
    const std::pair<int, Key> cases[] = {
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_a, Key::A},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Num0},
        {SDLK_9, Key::Num9},
        {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},
        {SDLK_LEFT, Key::Left},
        {SDLK_DOWN, Key::Down},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_LSHIFT, Key::Shift},
        {SDLK_RALT, Key::Alt},
        {SDLK_LCTRL, Key::Unknown},
        {SDLK_F13, Key::Unknown},
    };
    for (const auto& [sdl, key] : cases) EXPECT_EQ(keyFromSdl(sdl), key) << sdl;
}

using std::chrono::milliseconds;

TEST(FramePacer, WithoutVsyncEachFrameWaitsOutItsShareOfTheTargetRate) {
    windowtest::ManualClock clock;
    FramePacer pacer(clock);
    pacer.afterSwap(50);
    EXPECT_TRUE(clock.sleeps.empty()) << "the first frame has nothing to wait for";
    const auto start = clock.t;

    clock.pass(milliseconds(5));  // a quick frame waits for the rest of its 20 ms
    pacer.afterSwap(50);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps.back(), start + milliseconds(20));

    clock.pass(milliseconds(30));  // 10 ms late: no wait, and the next frame is due on the old beat
    pacer.afterSwap(50);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    pacer.afterSwap(50);
    ASSERT_EQ(clock.sleeps.size(), 2u);
    EXPECT_EQ(clock.sleeps.back(), start + milliseconds(60));

    clock.pass(milliseconds(1000));  // after a stall the beat starts afresh, no rush of frames
    pacer.afterSwap(50);
    const auto resumed = clock.t;
    pacer.afterSwap(50);
    ASSERT_EQ(clock.sleeps.size(), 3u);
    EXPECT_EQ(clock.sleeps.back(), resumed + milliseconds(20));

    pacer.afterSwap(0);  // no target rate: never waits
    pacer.afterSwap(0);
    EXPECT_EQ(clock.sleeps.size(), 3u);
}

TEST(FramePacer, TrustsVsyncUntilThirtySwapsInARowComeBackFarTooFast) {
    windowtest::ManualClock clock;
    FramePacer pacer(clock);
    pacer.setVsync(true);
    auto swapAfter = [&](int ms) {
        clock.pass(milliseconds(ms));
        pacer.afterSwap(60);
    };
    pacer.afterSwap(60);
    for (int i = 0; i < 40; ++i) swapAfter(16);  // swaps held for a whole frame: vsync works
    for (int i = 0; i < 29; ++i) swapAfter(1);
    swapAfter(16);  // one held swap breaks the run
    for (int i = 0; i < 29; ++i) swapAfter(1);
    EXPECT_TRUE(pacer.vsync());
    EXPECT_TRUE(clock.sleeps.empty()) << "vsync does the waiting";
    swapAfter(1);  // the thirtieth fast swap in a row
    EXPECT_FALSE(pacer.vsync());
    swapAfter(1);
    EXPECT_FALSE(clock.sleeps.empty()) << "paced by the clock from then on";
}

TEST(FramePacer, FrameDeltaIsTheClocksStepCapped) {
    windowtest::ManualClock clock;
    FramePacer pacer(clock);
    EXPECT_DOUBLE_EQ(pacer.frameDelta(), 1.0 / 60);
    clock.pass(milliseconds(33));
    EXPECT_NEAR(pacer.frameDelta(), 0.033, 1e-9);
    clock.pass(milliseconds(2000));
    EXPECT_DOUBLE_EQ(pacer.frameDelta(), 0.25);
}

struct WindowInputTest : ::testing::Test {
    Engine engine;
    Input& input = Input::get();
    WindowInput map;
    void frame() { engine.frame(1.0 / 60); }
};

TEST_F(WindowInputTest, PointersGoThroughTheLetterboxIntoCanvasPixels) {
    map.setWindowSize({1000, 1000});  // frame from window y 219 to 782
    struct Case {
        float x, y;
        Vec2 canvas;
    };
    const Case cases[] = {{500, 500, {640, 360}}, {0, 782, {0, 0}}, {1000, 219, {1280, 720.6f}}};
    for (const Case& c : cases) {
        map.mouseButton(input, 1, true, c.x, c.y);
        frame();
        EXPECT_TRUE(input.getMouseButtonDown(0));
        EXPECT_NEAR(input.mousePosition().x, c.canvas.x, 1) << c.x << "," << c.y;
        EXPECT_NEAR(input.mousePosition().y, c.canvas.y, 1) << c.x << "," << c.y;
        map.mouseButton(input, 1, false, c.x, c.y);
        frame();
    }
    // Right and middle buttons, and unknown ones ignored.
    map.mouseButton(input, 3, true, 500, 500);
    map.mouseButton(input, 2, true, 500, 500);
    map.mouseButton(input, 9, true, 500, 500);
    frame();
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getMouseButtonDown(2));
    EXPECT_FALSE(input.getMouseButtonDown(0));
    map.mouseMove(input, 1000, 500);
    frame();
    EXPECT_NEAR(input.mousePosition().x, 1280, 1);
}

TEST_F(WindowInputTest, KeysAreKeysOnlyAndRepeatsAreIgnored) {
    // Space and Enter tap or press through the UI's focus ring, not here: no pointer press.
    map.key(input, SDLK_SPACE, true, false);
    map.key(input, SDLK_RETURN, true, false);
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKeyDown(Key::Enter));
    EXPECT_FALSE(input.getMouseButtonDown(0));
    map.key(input, SDLK_SPACE, true, true);  // auto-repeat: ignored
    frame();
    EXPECT_FALSE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKey(Key::Space));

    map.key(input, SDLK_ESCAPE, true, false);
    map.key(input, SDLK_LSHIFT, true, false);
    map.key(input, SDLK_RALT, true, false);
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Escape));
    EXPECT_TRUE(input.getActionDown(Action::Back));
    EXPECT_TRUE(input.getKey(Key::Shift));
    EXPECT_TRUE(input.getKey(Key::Alt));
}

TEST_F(WindowInputTest, FingersGetSmallIdsAndFocusLossReleasesEverything) {
    map.setWindowSize({1280, 720});
    map.finger(input, 9001, WindowInput::FingerPhase::Down, 0.5f, 0.5f);
    map.finger(input, 42, WindowInput::FingerPhase::Down, 0.0f, 1.0f);
    frame();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].id, 0);
    EXPECT_NEAR(input.touches()[0].position.x, 640, 1e-3f);
    EXPECT_EQ(input.touches()[1].id, 1);
    EXPECT_NEAR(input.touches()[1].position.y, 0, 1e-3f);  // bottom of the window is canvas y 0

    // The first finger lifts; a new one takes the freed id 0.
    map.finger(input, 9001, WindowInput::FingerPhase::Up, 0.5f, 0.5f);
    frame();
    map.finger(input, 7, WindowInput::FingerPhase::Down, 0.25f, 0.25f);
    map.finger(input, 12345, WindowInput::FingerPhase::Up, 0.1f, 0.1f);  // never went down: ignored
    frame();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[1].id, 0);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);

    map.key(input, SDLK_SPACE, true, false);
    map.key(input, SDLK_a, true, false);
    frame();
    map.focusLost(input);
    frame();
    EXPECT_FALSE(input.getKey(Key::Space));
    EXPECT_FALSE(input.getKey(Key::A));
    EXPECT_FALSE(input.getMouseButton(0));
    for (const Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
    // After focus comes back, Space presses again.
    frame();
    map.key(input, SDLK_SPACE, true, false);
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Space));
}

TEST_F(WindowInputTest, TheLatestTapNamesWhatMadeIt) {
    EXPECT_EQ(input.lastTapSource(), TapSource::None);
    struct Step {
        const char* what;
        std::function<void()> act;
        TapSource source;
    };
    const Step steps[] = {
        {"a click", [&] { map.mouseButton(input, 1, true, 640, 360); }, TapSource::Mouse},
        {"Escape alone", [&] { map.key(input, SDLK_ESCAPE, true, false); }, TapSource::Mouse},
        {"a finger and the press it also makes",
         [&] {
             map.finger(input, 5, WindowInput::FingerPhase::Down, 0.5f, 0.5f);
             map.mouseButton(input, 1, true, 640, 360, true);
         },
         TapSource::Touch},
        {"a right click", [&] { map.mouseButton(input, 3, true, 10, 10); }, TapSource::Mouse},
    };
    for (const Step& step : steps) {
        step.act();
        frame();
        EXPECT_EQ(input.lastTapSource(), step.source) << step.what;
        map.focusLost(input);  // everything let go before the next
        frame();
    }
}

TEST(WindowDisplay, NoDisplayWithoutAServerAndOpenFailsCleanly) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string keepDisplay = display ? display : "", keepWayland = wayland ? wayland : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(Window::displayAvailable());
    Engine engine;
    Window window;
    EXPECT_FALSE(window.pumpEvents(engine));  // not open
    window.present();                         // harmless when closed
    EXPECT_FALSE(window.isOpen());
    if (display) ::setenv("DISPLAY", keepDisplay.c_str(), 1);
    if (wayland) ::setenv("WAYLAND_DISPLAY", keepWayland.c_str(), 1);
}

}  // namespace

// The browser build on phones: the page size and the device-pixel ratio give the canvas's pixels
// (the ratio capped), the picture is letterboxed in those pixels, and a touch, which the page
// reports in page pixels, lands on the same spot of the picture as it is drawn.
TEST(PhoneCanvas, DrawsAtACappedRatioAndTouchesLandWhereTheyAreDrawn) {
    struct Case {
        double pageW, pageH, ratio;
        int canvasW, canvasH;
        bool barsAtSides;
    };
    const Case cases[] = {
        {844, 390, 3, 1688, 780, true},       // a phone held sideways: ratio 3 drawn at 2
        {390, 844, 3, 780, 1688, false},      // the same phone upright: bars above and below
        {667, 375, 2, 1334, 750, true},       // a small phone at its own ratio
        {412, 915, 2.625, 824, 1830, false},  // an odd ratio, capped
        {1280, 720, 1, 1280, 720, true},      // a desktop window, no bars at all
        {800, 600, 0.5, 400, 300, false},     // zoomed out: fewer pixels, never more
        {800, 600, 0, 800, 600, false},       // a ratio the browser did not give counts as 1
        {0.4, 600, 1, 1, 600, false},         // never an empty canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageW << "x" << c.pageH << " at " << c.ratio);
        const WindowSize px = canvasPixels(c.pageW, c.pageH, c.ratio);
        EXPECT_EQ(px.width, c.canvasW);
        EXPECT_EQ(px.height, c.canvasH);
        const Letterbox drawn = Letterbox::fit(px.width, px.height);
        // The whole picture fits the canvas, 16:9, touching two opposite edges.
        EXPECT_GE(drawn.x, 0);
        EXPECT_GE(drawn.y, 0);
        EXPECT_LE(drawn.x + drawn.width, px.width);
        EXPECT_LE(drawn.y + drawn.height, px.height);
        if (c.barsAtSides) EXPECT_EQ(drawn.height, px.height);
        else EXPECT_EQ(drawn.width, px.width);
        if (c.pageW < 1) continue;
        // A touch on PLAY (the middle of the picture) and one near its lower-left corner, in page
        // pixels, mapped as WindowInput maps them, land where the drawing puts those points.
        const Letterbox page = Letterbox::fit(static_cast<int>(c.pageW), static_cast<int>(c.pageH));
        const double scale = static_cast<double>(px.width) / c.pageW;
        for (const Vec2 target : {Vec2{640, 360}, Vec2{40, 30}}) {
            const Vec2 atPixels = drawn.canvasToWindow(target);
            const Vec2 touched = page.windowToCanvas(
                {static_cast<float>(atPixels.x / scale), static_cast<float>(atPixels.y / scale)});
            EXPECT_NEAR(touched.x, target.x, 4.0f);
            EXPECT_NEAR(touched.y, target.y, 4.0f);
        }
    }
}
