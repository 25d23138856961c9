// The keyboard and gamepad focus ring: reading order, moves, presses through the pointer with the
// guards a click meets, tap screens, and the ring's visibility.
#include "UiFixture.h"

#include "platform/input/Bindings.h"
#include "platform/ui/TouchArea.h"

using namespace platform;
using uitest::UiTest;

namespace {

struct FocusRingTest : UiTest {
    FocusRing& ring = UiSystem::get().focus();
    void key(Key k) {
        input.keyDown(k);
        input.keyUp(k);
        frames(3);  // the key, then the press it makes and its release
    }
    Button* focused() {
        UiSystem::get().refresh();
        return ring.focused();
    }
};

TEST_F(FocusRingTest, ReadingOrderStartsUnderTheCentreAndArrowsWalkIt) {
    Button* shop = button("Shop", {1100, 650}, "clickShop");
    Button* settings = button("Settings", {100, 660}, "clickShop");  // same row: within 24 px
    Button* play = button("Play", {640, 360}, "clickPlay");
    Button* left = button("Left", {300, 350}, "clickShop");
    Button* bottom = button("Bottom", {900, 80}, "clickShop");

    EXPECT_EQ(ring.targets(), (std::vector<Button*>{settings, shop, left, play, bottom}));
    EXPECT_EQ(focused(), play);  // under the frame's centre
    EXPECT_FALSE(ring.visible());

    key(Key::Right);  // the first move only shows the ring
    EXPECT_TRUE(ring.visible());
    EXPECT_EQ(focused(), play);
    const struct {
        Key key;
        Button* then;
    } steps[] = {{Key::Right, bottom}, {Key::Right, settings}, {Key::Left, bottom}, {Key::Up, play},
                 {Key::Up, shop},      {Key::Up, shop},        {Key::Down, play},   {Key::Tab, bottom}};
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.then) << keyName(s.key) << " should reach " << s.then->gameObject().name();
    }
    EXPECT_TRUE(screen->calls.empty());  // moving presses nothing
    key(Key::Enter);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"clickShop"}));

    // A mouse click puts the ring away; the focus stays.
    tap({5, 5});
    EXPECT_FALSE(ring.visible());
    EXPECT_EQ(focused(), bottom);
}

TEST_F(FocusRingTest, APressReachesOnlyWhatAClickCould) {
    Button* play = button("Play", {640, 360}, "clickPlay");
    Button* off = button("Off", {200, 200}, "clickShop");
    off->setInteractable(false);
    Button* gone = button("Gone", {1000, 200}, "clickShop");
    gone->gameObject().setActive(false);
    EXPECT_EQ(ring.targets(), (std::vector<Button*>{play}));

    // A popup whose backdrop covers the screen: only its own button is in reach.
    auto* popup = element("Popup", {640, 360}, {1280, 720});
    popup->gameObject().addComponent<Image>();
    Button* ok = button("Ok", {640, 200}, "clickShop", &popup->gameObject());
    EXPECT_EQ(ring.targets(), (std::vector<Button*>{ok}));
    EXPECT_EQ(focused(), ok);
    key(Key::Enter);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"clickShop"}));
    EXPECT_FALSE(ring.press(*play, input));  // covered: never pressed, even when asked directly
    frames(2);
    EXPECT_EQ(screen->calls.size(), 1u);

    // The popup closes in the frame between the press and its release: no click lands.
    key(Key::Down);
    input.keyDown(Key::Enter);
    input.keyUp(Key::Enter);
    frames(1);  // the key and the press it makes; the release lands next frame
    popup->gameObject().setActive(false);
    frames(2);
    EXPECT_EQ(screen->calls.size(), 1u);

    // Back on the screen beneath, the ring starts again under the centre.
    EXPECT_EQ(focused(), play);
    key(Key::Enter);
    EXPECT_EQ(screen->calls.back(), "clickPlay");
}

TEST_F(FocusRingTest, OnATapScreenEnterAndSpaceTapUnlessTheRingWasMovedThere) {
    auto* area = GameObject::create("Touch", &root->transform())->addComponent<TouchArea>();
    area->setOnPress(*screen, "onTap");
    Button* pause = button("Pause", {80, 640}, "clickPlay");
    key(Key::Space);
    key(Key::Enter);
    EXPECT_EQ(area->presses(), 2);
    EXPECT_EQ(input.lastTapSource(), TapSource::Keys);
    EXPECT_FALSE(ring.visible());

    key(Key::Up);  // onto the pause button
    EXPECT_TRUE(ring.visible());
    EXPECT_EQ(focused(), pause);
    key(Key::Enter);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"onTap", "onTap", "clickPlay"}));
    key(Key::Space);  // Space still taps
    EXPECT_EQ(area->presses(), 3);
}

TEST_F(FocusRingTest, ReboundKeysAndGamepadActionsDriveTheSameRing) {
    Button* a = button("A", {300, 360}, "clickShop");
    Button* b = button("B", {900, 360}, "clickPlay");
    const BindingsRead read = parseBindings("# mine\npress = k\nright = l d\n");
    ASSERT_EQ(read.error, "");
    input.setBindings(read.bindings);
    EXPECT_EQ(focused(), a);
    key(Key::L);
    key(Key::D);
    EXPECT_EQ(focused(), b);
    key(Key::Enter);  // no longer bound
    EXPECT_TRUE(screen->calls.empty());
    key(Key::K);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"clickPlay"}));
    input.actionDown(Action::Left);
    input.actionUp(Action::Left);
    frames(2);
    EXPECT_EQ(focused(), a);
}

TEST(BindingsFile, ABadFileIsReportedWithItsLineAndTheDefaultsStand) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap = space\njump = a\n", "line 2: unknown action 'jump'"},
        {"press = enter ctrl\n", "line 1: unknown key 'ctrl'"},
        {"back\n", "line 1: expected 'action = keys'"},
        {"mute =\n", "line 1: no key for mute"},
        {"up = a b c d e\n", "line 1: more than 4 keys for up"},
        {"tap = \x01\xff\n",
         "line 1: unknown key '?"
         "?'"},
    };
    for (const auto& c : cases) {
        const BindingsRead read = parseBindings(c.text);
        EXPECT_EQ(read.error, c.error) << c.text;
        EXPECT_EQ(read.bindings.text(), Bindings::defaults().text());
    }
    EXPECT_NE(parseBindings(std::string(200, 'x') + "\n").error, "");
    EXPECT_NE(parseBindings(std::string(5000, '#')).error, "");
    // Every action written by the file's own form reads back the same.
    Bindings b = Bindings::defaults();
    b.keys[static_cast<std::size_t>(Action::Tap)] = {Key::Space, Key::Num1};
    const BindingsRead again = parseBindings(b.text());
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.bindings.text(), b.text());
    EXPECT_EQ(loadBindingsFile("/nonexistent/controls.txt").error, "");
}

}  // namespace
