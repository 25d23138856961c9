#include "UiFixture.h"

#include "platform/core/GameObject.h"
#include "platform/render/Letterbox.h"

using namespace platform;
using uitest::UiTest;

namespace {

// The window maps its pixels through the letterbox before feeding input; the UI must then hit the
// same element wherever the frame sits in the window, and nothing on the bars.
TEST_F(UiTest, PressesOnALetterboxedWindowHitWhatIsDrawnThere) {
    // A button in the frame's top-right corner: 1180..1280 x 670..720.
    auto* o = GameObject::create("Corner", &root->transform());
    auto* r = o->addComponent<UiRect>();
    r->setAnchors({1, 1}, {1, 1});
    r->setPivot({1, 1});
    r->setSize({100, 50});
    o->addComponent<Image>();
    o->addComponent<Button>()->setOnClick(*screen, "clickPlay");

    struct Case {
        const char* what;
        int width, height;
        Vec2 windowPoint;  // pixels from the window's top-left
        bool hits;
    };
    // 1000 x 1000: frame 1000 x 562.5 with bars of 218.75 above and below.
    // 2000 x 720: frame 1280 x 720 with bars of 360 left and right.
    const Case cases[] = {
        {"square window, inside the corner", 1000, 1000, {990, 225}, true},
        {"square window, on the bar above it", 1000, 1000, {990, 210}, false},
        {"wide window, inside the corner", 2000, 720, {1630, 5}, true},
        {"wide window, on the bar beside it", 2000, 720, {1650, 5}, false},
        {"exact fit", 1280, 720, {1279, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Letterbox box = Letterbox::fit(c.width, c.height);
        const std::size_t before = screen->calls.size();
        tap(box.windowToCanvas(c.windowPoint));
        EXPECT_EQ(screen->calls.size() - before, c.hits ? 1u : 0u);
    }
}

}  // namespace
