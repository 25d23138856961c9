/*
 * Sends raw pointer, key and touch events to Input and checks the state that game code reads frame
 * by frame. An event takes effect at the next frame(), so each step is event, frame, then
 * expectations.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {

struct InputTest : ::testing::Test {
    Engine engine;
    Input& input = Input::get();
    void frame() { engine.frame(1.0 / 60); }
};

TEST_F(InputTest, PressIsDownForExactlyOneFrameEvenWhenReleasedAtOnce) {
    input.pointerDown(0, {100, 200});
    // Press and release arrive before the same frame. The press shows in the first frame and the
    // release is held back to the second, so a quick tap is not lost.
    input.pointerUp(0, {100, 200});
    frame();
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition().x, 100);
    frame();
    EXPECT_FALSE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getMouseButton(0));
    frame();
    EXPECT_FALSE(input.getMouseButtonUp(0));
}

TEST_F(InputTest, KeyRepeatIsNotANewPressAndBadCodesAreIgnored) {
    input.keyDown(Key::Space);
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    // A second keyDown with no keyUp between them is what a held key's repeat looks like.
    input.keyDown(Key::Space);
    frame();
    EXPECT_FALSE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKey(Key::Space));
    // Button 7 and Key::Unknown must leave no trace. Space is still held here, so anyKeyDown()
    // reports new presses, not held keys.
    input.pointerDown(7, {0, 0});
    input.keyDown(Key::Unknown);
    frame();
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndLeaveAfterEnding) {
    input.touchBegin(3, {10, 10});
    frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    input.touchMove(3, {20, 10});
    frame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    input.touchEnd(3, {20, 10});
    frame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // An ended touch stays listed for one frame so that its Ended phase can be read, then it is
    // gone.
    frame();
    EXPECT_TRUE(input.touches().empty());
}

TEST(KeyNames, RoundTripAndAliases) {
    for (const char* name : {"escape", "space", "enter", "a", "z", "0", "f12", "left"})
        EXPECT_STREQ(keyName(keyFromName(name)), name);
    EXPECT_EQ(keyFromName("Esc"), Key::Escape);
    EXPECT_EQ(keyFromName("nonsense"), Key::Unknown);
}

}  // namespace
