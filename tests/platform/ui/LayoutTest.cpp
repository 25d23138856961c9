/*
 * Checks where nested UI rectangles end up, through three views of the same layout: pointer hits,
 * canvas positions and the draw list. Elements sit under a panel or window of known bounds, so the
 * expected points can be worked out by hand in canvas pixels, with y going up. Direct raycasts
 * come after refresh(), and the draw list is built again after the hierarchy changes.
 */
#include "UiFixture.h"

#include "platform/core/Automation.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectMask.h"

using namespace platform;
using uitest::UiTest;

namespace {

// One placement of a probe under the panel, with a point it must take and one it must not. A
// negative inside.x means that no point should hit it.
struct PlaceCase {
    const char* what;
    Vec2 anchorMin, anchorMax, size, pivot, position;
    Vec3 scale;
    float turnDegrees;
    Vec2 inside, outside;  // canvas points
};

TEST_F(UiTest, HitTestingFollowsAnchorsPivotsScaleAndRotation) {
    // The parent: a 400 x 200 panel with its lower-left corner at (100, 100).
    UiRect* panel = element("Panel", {300, 200}, {400, 200});
    // The panel covers 100..500 x 100..300. Size adds to the span between the anchors: stretched
    // with -40 gives 360 x 160, or 120..480 x 120..280, so x 125 is in and 115 is out. Scale 2
    // about a lower-left pivot at (300, 200) covers 300..500 x 200..300. The quarter turn makes
    // the 200 x 20 bar cover 290..310 x 100..300, which leaves out (390, 200), a point the
    // unturned bar would take.
    const PlaceCase cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0.5f, 0.5f},
         {0, 0},
         {1, 1, 1},
         0,
         {340, 220},
         {360, 200}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {100, 50},
         {1, 1},
         {0, 0},
         {1, 1, 1},
         0,
         {495, 295},
         {395, 295}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {-40, -40},
         {0.5f, 0.5f},
         {0, 0},
         {1, 1, 1},
         0,
         {125, 125},
         {115, 200}},
        {"offset by the anchored position",
         {0, 0},
         {0, 0},
         {20, 20},
         {0, 0},
         {50, 30},
         {1, 1, 1},
         0,
         {160, 140},
         {145, 140}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {0, 0},
         {2, 2, 1},
         0,
         {495, 295},
         {299, 201}},
        {"turned a quarter about its centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 20},
         {0.5f, 0.5f},
         {0, 0},
         {1, 1, 1},
         90,
         {300, 290},
         {390, 200}},
        {"scaled to nothing",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0, 1},
         0,
         {-1, -1},
         {300, 200}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* o = GameObject::create("Probe", &panel->transform());
        auto* r = o->addComponent<UiRect>();
        r->setAnchors(c.anchorMin, c.anchorMax);
        r->setSize(c.size);
        r->setPivot(c.pivot);
        r->setAnchoredPosition(c.position);
        o->transform().setLocalScale(c.scale);
        o->transform().setLocalEulerAngles({0, 0, c.turnDegrees});
        o->addComponent<Image>();
        UiSystem::get().refresh();
        if (c.inside.x >= 0) {
            EXPECT_EQ(UiSystem::get().raycast(c.inside), o);
        }
        // In the zero-scale case this point is the probe's own centre, and it must still miss.
        EXPECT_NE(UiSystem::get().raycast(c.outside), o);
        destroy(o);
        frames();
    }
}

TEST_F(UiTest, CanvasPositionsRoundTripThroughNestedScaledParents) {
    UiRect* panel = element("Panel", {300, 200}, {400, 200});
    panel->transform().setLocalScale({2, 2, 1});
    UiRect* child = element("Child", {10, 10}, {10, 10}, &panel->gameObject());
    // From the panel's centre the target is (600, 300) canvas pixels away, which the scale of 2
    // makes (300, 150) in the panel's units. It lies past the panel's scaled right edge at 700, so
    // a position is not held within the parent.
    child->setCanvasPosition({900, 500});
    const Vec2 got = child->canvasPosition();
    EXPECT_NEAR(got.x, 900, 1e-3);
    EXPECT_NEAR(got.y, 500, 1e-3);
    // The parent's scale doubles the child's move in canvas pixels.
    const Vec2 before = child->anchoredPosition();
    child->setAnchoredPosition(before + Vec2{5, 0});
    EXPECT_NEAR(child->canvasPosition().x, 910, 1e-3);
    // The panel's centre: (300, 200) and stays there whatever its scale.
    EXPECT_EQ(placementOf(panel->transform()).canvasCenter(), (Vec2{300, 200}));
}

TEST_F(UiTest, DrawingFollowsHierarchyOrderAndSkipsHiddenNodes) {
    auto red = std::make_shared<Texture>(2, 2, "red");
    auto blue = std::make_shared<Texture>(2, 2, "blue");
    UiRect* back = element("Back", {640, 360}, {100, 100});
    back->gameObject().addComponent<Image>()->setSprite(Sprite::whole(red));
    UiRect* front = element("Front", {640, 360}, {100, 100});
    front->gameObject().addComponent<Image>()->setSprite(Sprite::whole(blue));
    UiRect* hidden = element("Hidden", {640, 360}, {100, 100}, &front->gameObject());
    hidden->gameObject().addComponent<Image>();
    hidden->gameObject().setActive(false);

    DrawList2D list;
    engine.service<Overlays2D>().build(list);
    // Different textures put the two quads in separate commands, which makes their order visible.
    // The inactive child must add neither a command nor vertices.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, red);
    EXPECT_EQ(list.commands[1].texture, blue);
    EXPECT_EQ(list.commands[1].vertexCount, 6);

    // Moving Front takes its child along, so the drawing order becomes Front, Hidden, Back.
    front->transform().setAsFirstSibling();
    hidden->gameObject().setActive(true);
    engine.service<Overlays2D>().build(list);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture, blue);
    EXPECT_EQ(list.commands[1].texture, nullptr);  // the child, over its parent
    EXPECT_EQ(list.commands[2].texture, red);
}

}  // namespace

namespace {

TEST_F(UiTest, AMaskCutsDrawingAndThePointerToItsRectangle) {
    // A 300-wide window over a row of cards that runs off to the right.
    UiRect* window = element("Window", {640, 360}, {300, 200});  // 490..790 x 260..460
    window->gameObject().addComponent<RectMask>();
    UiRect* wide = element("Card", {450, 100}, {600, 100}, &window->gameObject());  // 640..1240 on the canvas
    wide->gameObject().addComponent<Button>()->setOnClick(*screen, "clickPlay");
    wide->gameObject().addComponent<Image>();

    tap({900, 360});  // on the card, outside the window
    EXPECT_TRUE(screen->calls.empty());
    tap({700, 360});
    EXPECT_EQ(screen->calls.size(), 1u);

    DrawList2D list;
    engine.service<Overlays2D>().build(list);
    ASSERT_EQ(list.commands.size(), 1u);
    // The command carries the cut as a clip rectangle of x, y, width and height, equal to the
    // window's bounds.
    EXPECT_EQ(list.commands[0].clip, (Rect{490, 260, 300, 200}));
    // The console sees the cut too: a button whose centre is masked off cannot be pressed.
    wide->setAnchoredPosition({900, 100});
    // The card's centre is now at x 490 + 900 = 1390, far past the window's right edge at 790, so
    // the command must report failure.
    EXPECT_FALSE((*Automation::command("press"))({"Screen.clickPlay"}).ok);
}

}  // namespace
