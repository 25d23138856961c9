/*
 * Checks what an Image puts into a DrawList2D by building the overlays and reading the triangles
 * back. The fill test sets a method, origin and amount, rebuilds, and asks covered() about one
 * point that must be painted and one that must not. The sprite test reads vertices by index, so it
 * depends on the order in which a quad's corners are written.
 */
#include "UiFixture.h"

#include "platform/core/GameObject.h"

using namespace platform;
using uitest::UiTest;

namespace {

// Whether any drawn triangle covers the point (either winding).
bool covered(const DrawList2D& list, Vec2 p) {
    auto side = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (std::size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const Vec2 a = list.vertices[i].pos, b = list.vertices[i + 1].pos, c = list.vertices[i + 2].pos;
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        // Only mixed signs put p outside, so a point on an edge counts as covered. For (0,0),
        // (2,0), (0,2), the point (1,1) gives 2, 0, 2 and is in; (2,2) gives 4, -4, 4 and is out.
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST_F(UiTest, FillsShowTheRightShareOfThePicture) {
    // 200 x 200 at the centre: 540..740 x 260..460.
    UiRect* r = element("Ring", {640, 360}, {200, 200});
    auto* image = r->gameObject().addComponent<Image>();
    struct Case {
        const char* what;
        FillMethod method;
        FillOrigin origin;
        float amount;
        Vec2 in, out;
    };
    // Radial fills run clockwise from the top: 0.9 covers 324 degrees, so {590, 410} at 315 is
    // painted and {630, 455} at about 354 is not. Horizontal 0.3 is 60 of 200 pixels, ending at x
    // 600 from the left or 680 from the right.
    const Case cases[] = {
        {"radial quarter: top right", FillMethod::Radial, FillOrigin::Left, 0.25f, {690, 410}, {590, 410}},
        {"radial quarter: not below", FillMethod::Radial, FillOrigin::Left, 0.25f, {739, 365}, {690, 310}},
        {"radial half: the right side", FillMethod::Radial, FillOrigin::Left, 0.5f, {690, 310}, {590, 310}},
        {"radial 0.9: past the top-left diagonal", FillMethod::Radial, FillOrigin::Left, 0.9f, {590, 410}, {630, 455}},
        {"radial full", FillMethod::Radial, FillOrigin::Left, 1, {630, 455}, {530, 360}},
        {"horizontal from the left", FillMethod::Horizontal, FillOrigin::Left, 0.3f, {595, 360}, {605, 360}},
        {"horizontal from the right", FillMethod::Horizontal, FillOrigin::Right, 0.3f, {685, 360}, {675, 360}},
        {"no fill ignores the amount", FillMethod::None, FillOrigin::Left, 0.1f, {735, 455}, {745, 360}},
    };
    DrawList2D list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->setFillMethod(c.method);
        image->setFillOrigin(c.origin);
        image->setFillAmount(c.amount);
        // The same list is reused, so the outside points hold only if build() replaces the earlier
        // geometry.
        engine.service<Overlays2D>().build(list);
        EXPECT_TRUE(covered(list, c.in));
        EXPECT_FALSE(covered(list, c.out));
    }
    image->setFillMethod(FillMethod::Radial);
    image->setFillAmount(0);
    engine.service<Overlays2D>().build(list);
    EXPECT_TRUE(list.vertices.empty());
    image->setFillAmount(-3);  // clamped
    EXPECT_EQ(image->fillAmount(), 0);
}

TEST_F(UiTest, SpritesMapTheirRegionAndSizeNatively) {
    auto sheet = std::make_shared<Texture>(256, 128, "sheet");
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = sheet;
    sprite->rect = {64, 32, 64, 32};  // y from the top
    UiRect* r = element("Icon", {640, 360}, {10, 10});
    auto* image = r->gameObject().addComponent<Image>();
    image->setSprite(sprite);
    image->setNativeSize();
    EXPECT_EQ(r->rectSize(), (Vec2{64, 32}));

    DrawList2D list;
    engine.service<Overlays2D>().build(list);
    ASSERT_EQ(list.vertices.size(), 6u);
    // The lower-left corner shows the region's bottom-left texel corner.
    const Vertex2D& lowerLeft = list.vertices[0];
    EXPECT_EQ(lowerLeft.pos, (Vec2{608, 344}));
    // The region spans 64..128 of 256 across, so u starts at 0.25, and 32..64 of 128 down, so v is
    // 0.5 at its bottom edge.
    EXPECT_FLOAT_EQ(lowerLeft.uv.x, 0.25f);
    EXPECT_FLOAT_EQ(lowerLeft.uv.y, 0.5f);
    const Vertex2D& upperRight = list.vertices[2];
    EXPECT_FLOAT_EQ(upperRight.uv.x, 0.5f);
    EXPECT_FLOAT_EQ(upperRight.uv.y, 0.25f);

    // Stretched anchors: native size still ends at the sprite's pixels.
    r->setAnchors({0.25f, 0.25f}, {0.75f, 0.75f});
    // Size adds to the span between the anchors, so it must come out as the sprite's pixels less
    // that span, not as 64 x 32.
    image->setNativeSize();
    EXPECT_EQ(r->rectSize(), (Vec2{64, 32}));
}

}  // namespace
