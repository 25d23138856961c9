#include "UiFixture.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/TouchArea.h"

using namespace platform;
using uitest::UiTest;

namespace {

using Calls = std::vector<std::string>;

TEST_F(UiTest, TheTopmostElementTakesThePressAndHiddenOnesTakeNothing) {
    button("Play", {400, 300}, "clickPlay");
    Button* shop = button("Shop", {450, 300}, "clickShop");  // later sibling: drawn over Play

    tap({430, 300});  // where both overlap
    EXPECT_EQ(screen->calls, Calls{"clickShop"});

    shop->gameObject().setActive(false);
    tap({430, 300});
    EXPECT_EQ(screen->calls, (Calls{"clickShop", "clickPlay"}));

    // Sibling order decides, not creation order.
    shop->gameObject().setActive(true);
    shop->transform().setAsFirstSibling();
    tap({430, 300});
    EXPECT_EQ(screen->calls.back(), "clickPlay");

    // A graphic that does not take the pointer lets it through; a disabled canvas takes nothing.
    UiRect* veil = element("Veil", {640, 360}, {1280, 720});
    veil->gameObject().addComponent<Image>()->setRaycastTarget(false);
    tap({400, 300});
    EXPECT_EQ(screen->calls.back(), "clickPlay");
    canvas->setEnabled(false);
    tap({400, 300});
    EXPECT_EQ(screen->calls.size(), 4u);
}

TEST_F(UiTest, AShortDragStaysAClickAndALongOneIsADragWithoutAClick) {
    // A paged row: the row hears drags, the button inside it hears clicks.
    UiRect* row = element("Row", {640, 360}, {1000, 200});
    auto* pager = row->gameObject().addComponent<uitest::DragOnly>();
    button("Item", {500, 100}, "clickPlay", &row->gameObject());  // row's frame: lower-left at 0, 0

    drag({640, 360}, {646, 360});  // 6 px: under the threshold
    EXPECT_EQ(screen->calls, Calls{"clickPlay"});
    EXPECT_TRUE(pager->heard.empty());

    drag({640, 360}, {540, 360}, 4);
    EXPECT_EQ(screen->calls, Calls{"clickPlay"});
    ASSERT_FALSE(pager->heard.empty());
    EXPECT_EQ(pager->heard.front(), "begin");
    EXPECT_EQ(pager->heard.back(), "end");
    EXPECT_GE(std::count(pager->heard.begin(), pager->heard.end(), "drag"), 3);
}

TEST_F(UiTest, EventsCarryPositionsDeltasAndReachTheNearestReceiverAbove) {
    UiRect* panel = element("Panel", {640, 360}, {600, 400});
    auto* heard = panel->gameObject().addComponent<uitest::Listener>();
    element("Picture", {300, 200}, {100, 100}, &panel->gameObject())->gameObject().addComponent<Image>();

    drag({640, 360}, {700, 360}, 3);  // on the picture; the panel's listener hears it
    EXPECT_EQ(heard->heard, (Calls{"down", "begin", "drag", "drag", "drag", "up", "end"}));
    const PointerEvent& begin = heard->events[1];
    EXPECT_EQ(begin.position, (Vec2{660, 360}));
    EXPECT_EQ(begin.delta, (Vec2{20, 0}));
    EXPECT_EQ(begin.pressPosition, (Vec2{640, 360}));
    EXPECT_EQ(begin.pressed->name(), "Picture");
    EXPECT_EQ(heard->events.back().position, (Vec2{700, 360}));

    // Released somewhere else: up, but no click.
    heard->heard.clear();
    input.pointerDown(0, {640, 360});
    frames();
    input.pointerUp(0, {1200, 700});
    frames();
    EXPECT_EQ(heard->heard, (Calls{"down", "begin", "drag", "up", "end"}));
}

TEST_F(UiTest, AnElementHiddenDuringAPressHearsNoMore) {
    UiRect* panel = element("Panel", {640, 360}, {600, 400});
    panel->gameObject().addComponent<Image>();
    auto* heard = panel->gameObject().addComponent<uitest::Listener>();
    input.pointerDown(0, {640, 360});
    frames();
    panel->gameObject().setActive(false);
    input.pointerMove({700, 360});
    frames();
    input.pointerUp(0, {700, 360});
    frames();
    EXPECT_EQ(heard->heard, Calls{"down"});
}

TEST_F(UiTest, ButtonsTintWhilePressedAndGreyOutWhenNotInteractable) {
    Button* play = button("Play", {400, 300}, "clickPlay");
    Graphic* g = play->targetGraphic();
    input.pointerDown(0, {400, 300});
    frames();
    EXPECT_EQ(g->tint(), play->pressedColor);
    input.pointerUp(0, {400, 300});
    frames();
    EXPECT_EQ(g->tint(), play->normalColor);

    play->setInteractable(false);
    EXPECT_EQ(g->tint(), play->disabledColor);
    tap({400, 300});
    EXPECT_EQ(screen->calls, Calls{"clickPlay"});
}

TEST_F(UiTest, TouchAreaReportsEachPressAndTouchesAreRoutedOnce) {
    auto* area = GameObject::create("Tap", &root->transform())->addComponent<TouchArea>();
    area->setOnPress(*screen, "onTap");
    input.pointerDown(0, {5, 5});  // a corner: the area is full screen
    frames();
    EXPECT_EQ(screen->calls, Calls{"onTap"});  // on the press, before any release
    input.pointerUp(0, {5, 5});
    frames();

    input.touchBegin(7, {900, 100});
    frames();
    EXPECT_EQ(screen->calls.size(), 2u);
    input.touchEnd(7, {900, 100});
    frames();

    // A window that also reports the first finger as the mouse: still one press.
    input.touchBegin(1, {200, 200});
    input.pointerDown(0, {200, 200});
    frames();
    EXPECT_EQ(screen->calls.size(), 3u);
    EXPECT_EQ(area->presses(), 3);
}

TEST_F(UiTest, HandlersThatCannotRunAreLoggedNotCalled) {
    {
        LogCapture log;
        button("Typo", {900, 300}, "clickPaly");
        EXPECT_TRUE(log.contains("Screen.clickPaly is not an exposed method"));
        tap({900, 300});
        EXPECT_TRUE(log.contains("Screen has no exposed method clickPaly"));
    }
    button("Play", {400, 300}, "clickPlay");
    destroy(&screen->gameObject());
    frames();
    LogCapture log;
    tap({400, 300});
    EXPECT_TRUE(log.contains("Screen.clickPlay"));
}

}  // namespace

namespace {

TEST_F(UiTest, TwoFingersNeverPressTwoButtonsButEachTapsTheTouchArea) {
    button("Play", {300, 360}, "clickPlay");
    button("Shop", {900, 360}, "clickShop");
    // Both land in one frame, then lift: only the first press is a click.
    input.touchBegin(0, {300, 360});
    input.touchBegin(1, {900, 360});
    frames();
    input.touchEnd(0, {300, 360});
    input.touchEnd(1, {900, 360});
    frames(2);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"clickPlay"}));

    // A second finger while the first holds: nothing; once both are up, a new press works.
    input.touchBegin(0, {900, 360});
    frames();
    input.touchBegin(1, {300, 360});
    frames();
    input.touchEnd(1, {300, 360});
    frames();
    input.touchEnd(0, {900, 360});
    frames();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"clickPlay", "clickShop"}));

    // A drag in a paged row with a finger, while another finger holds a button: no drag either.
    auto* row = element("Row", {640, 100}, {1280, 150});
    row->gameObject().addComponent<Image>();
    auto* pager = row->gameObject().addComponent<uitest::DragOnly>();
    input.touchBegin(0, {300, 360});
    frames();
    input.touchBegin(1, {200, 100});
    frames();
    input.touchMove(1, {600, 100});
    frames();
    input.touchEnd(1, {600, 100});
    input.touchEnd(0, {300, 360});
    frames();
    EXPECT_TRUE(pager->heard.empty());
    // Alone, the same finger drags the row.
    input.touchBegin(1, {200, 100});
    frames();
    input.touchMove(1, {600, 100});
    frames();
    input.touchEnd(1, {600, 100});
    frames();
    EXPECT_EQ(pager->heard.front(), "begin");

    // The match's touch area hears every finger, held or not.
    auto* area = GameObject::create("Tap", &root->transform())->addComponent<TouchArea>();
    area->setOnPress(*screen, "onTap");
    input.touchBegin(0, {50, 600});
    frames();
    input.touchBegin(1, {1200, 600});
    frames();
    EXPECT_EQ(area->presses(), 2);
}

}  // namespace
