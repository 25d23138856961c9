/*
 * Feeds JSON recipes to drawSpriteRecipe and compares single texels of the resulting texture with
 * colours worked out by hand. Good recipes go through draw, which turns a refusal into a test
 * failure carrying the error text, and the checks then read texels through expectColor. Bad
 * recipes must give a null sprite and leave a reason in the error string. Painting is put off
 * until pixels are first read, so one test inspects the sprite on both sides of that moment. The
 * last table calls parseColor directly, without a sprite.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/SpriteRecipe.h"

using namespace platform;
using nlohmann::json;

namespace {

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. A refused
// recipe therefore comes back as null, and callers must ASSERT_TRUE the sprite before touching its
// texture.
std::shared_ptr<Sprite> draw(const char* text) {
    std::string error;
    auto s = drawSpriteRecipe(json::parse(text), "t", error);
    EXPECT_TRUE(s) << error;
    return s;
}

// The default tolerance of 0.02 is about five steps of an 8-bit channel (0.02 * 255 = 5.1), enough
// for rounding but not for a wrong colour. The coordinates in each message tell which texel failed
// when the call sits in a loop.
void expectColor(const Texture& t, int x, int y, Color want, float tol = 0.02f) {
    const Color c = t.pixel(x, y);
    EXPECT_NEAR(c.r, want.r, tol) << x << "," << y;
    EXPECT_NEAR(c.g, want.g, tol) << x << "," << y;
    EXPECT_NEAR(c.b, want.b, tol) << x << "," << y;
    EXPECT_NEAR(c.a, want.a, tol) << x << "," << y;
}

TEST(SpriteRecipe, ShapesPaintTheColoursTheyName) {
    auto s = draw(R"({"size": [64, 48], "background": "#336699",
        "pivot": [0.5, 0], "pixelsPerUnit": 32,
        "shapes": [
          {"type": "rect", "rect": [0, 0, 20, 20], "radius": 6, "fill": "red", "outline": {"color": "black", "width": 2}},
          {"type": "circle", "center": [40, 10], "radius": 8, "fill": [0, 1, 0, 1]},
          {"type": "ring", "center": [40, 34], "radius": 10, "width": 3, "fill": "#ffff00"},
          {"type": "line", "from": [2, 40], "to": [22, 40], "width": 3, "color": "white"},
          {"type": "star", "center": [56, 24], "points": 5, "outer": 7, "inner": 3, "fill": "#00f"},
          {"type": "polygon", "points": [[2, 26], [12, 26], [2, 36]], "fill": "magenta", "opacity": 0.5}
        ]})");
    ASSERT_TRUE(s);
    const Texture& t = *s->texture;
    EXPECT_EQ(t.width(), 64);
    EXPECT_EQ(t.height(), 48);
    EXPECT_EQ(s->pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(s->pixelsPerUnit, 32);
    struct Case {
        int x, y;
        Color c;
    };
    const Color bg = Color::hex(0x336699);
    // Texels are judged at their centres, half a unit in from the integer coordinates. For (0, 0)
    // that is about 7.8 from the corner arc's centre at (6, 6), beyond its radius of 6. For (40,
    // 25) it is about 8.5 from the ring's centre, inside a band measured inward from the radius (7
    // to 10); a band centred on the radius (8.5 to 11.5) would cover only about half of that
    // texel.
    for (const Case& c : {
             Case{10, 10, {1, 0, 0, 1}},  // inside the rounded rect
             Case{19, 10, {0, 0, 0, 1}},  // on its outline
             Case{0, 0, bg},              // the rounded corner stays background
             Case{40, 10, {0, 1, 0, 1}},  // circle centre
             Case{40, 25, {1, 1, 0, 1}},  // ring band (centre 34, radius 10, width 3)
             Case{40, 34, bg},            // ring hole
             Case{12, 40, {1, 1, 1, 1}},  // line
             Case{56, 24, {0, 0, 1, 1}},  // star centre
             Case{56, 20, {0, 0, 1, 1}},  // up towards the first tip
             Case{51, 18, bg},            // between two tips
             Case{30, 45, bg},
         })
        expectColor(t, c.x, c.y, c.c);
    // Half-opaque magenta over the background.
    expectColor(t, 4, 28, lerp(bg, Color(1, 0, 1, 1), 0.5f));
}

TEST(SpriteRecipe, EdgesAreAntialiasedAndGradientsBlend) {
    auto s = draw(R"({"size": [32, 16], "shapes": [
          {"type": "rect", "rect": [0, 0, 16, 16], "fill": {"linear": [[0, 0], [16, 0]], "stops": [[0, "black"], [1, "white"]]}},
          {"type": "circle", "center": [24, 8], "radius": 6.5, "fill": {"radial": [[24, 8], 6], "stops": [[0, "white"], [1, "blue"]]}}
        ]})");
    ASSERT_TRUE(s);
    const Texture& t = *s->texture;
    // The gradient is taken at texel centres: x 0 gives 0.5 / 16 = 0.031 and x 8 gives 8.5 / 16 =
    // 0.531. The tolerance is smaller than that half-texel shift, so sampling at the left edge
    // would fail here.
    expectColor(t, 0, 8, {0.5f / 16, 0.5f / 16, 0.5f / 16, 1});
    expectColor(t, 8, 8, {8.5f / 16, 8.5f / 16, 8.5f / 16, 1});
    expectColor(t, 15, 8, {15.5f / 16, 15.5f / 16, 15.5f / 16, 1});
    // The texel's centre is 0.71 from the gradient's centre, so with radius 6 it is already 12% of
    // the way to blue and red is about 0.88, not 1.
    EXPECT_GT(t.pixel(24, 8).r, 0.85f);  // radial centre is white
    // This centre is about 5.5 out, 92% of the way to blue. Red and green are still about 0.08,
    // which is why the tolerance is widened to 0.1.
    expectColor(t, 29, 8, {0, 0, 1, 1}, 0.1f);
    // The circle's edge (radius 6.5 from 24, pixel centre 30.5) is half covered; outside is clear.
    EXPECT_NEAR(t.pixel(30, 8).a, 0.5f, 0.05f);
    // Exact zero is fair here: the texel's centre is 7.5 out, a whole texel past the edge, so no
    // partial coverage can reach it.
    EXPECT_EQ(t.pixel(31, 8).a, 0.0f);
}

TEST(SpriteRecipe, TextIsDrawnWhereAndAsAsked) {
    auto s = draw(R"({"size": [120, 40], "background": "black", "shapes": [
          {"type": "text", "text": "III", "at": [30, 20], "size": 30, "color": "red"},
          {"type": "text", "text": "I", "at": [100, 20], "size": 30, "color": "white", "align": "right",
           "outline": {"color": "blue", "width": 2}}
        ]})");
    ASSERT_TRUE(s);
    const Texture& t = *s->texture;
    // Columns and rows the red text touches: centred on x 30, its middle on y 20.
    int x0 = 999, x1 = -1, y0 = 999, y1 = -1, blue = 0;
    // The two texts are told apart by column, red left of x 60 and the outlined one from there on.
    // Blue needs low red as well, because the white fill also has full blue.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const Color c = t.pixel(x, y);
            if (x < 60 && c.r > 0.5f)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            if (x >= 60 && c.b > 0.5f && c.r < 0.5f) ++blue;
        }
    // x1 keeps its starting value of -1 when no red texel was found, and the box arithmetic below
    // would then mean nothing.
    ASSERT_GE(x1, 0) << "no red text drawn";
    EXPECT_NEAR((x0 + x1) / 2.0, 30, 2);
    EXPECT_NEAR((y0 + y1) / 2.0, 20, 3);
    EXPECT_GT(y1 - y0, 15);
    EXPECT_GT(blue, 20);  // the outline shows around the white I
    bool whiteLeftOfRightEdge = false;
    // Green singles out the white fill, since neither the blue outline nor the black background
    // has any.
    for (int x = 85; x < 100; ++x) whiteLeftOfRightEdge |= t.pixel(x, 20).g > 0.9f;
    EXPECT_TRUE(whiteLeftOfRightEdge);
    // The outline may reach past the anchor without tripping this, because only green is measured.
    // Starting at 103 leaves a little room for soft glyph edges.
    for (int x = 103; x < 120; ++x) EXPECT_LT(t.pixel(x, 20).g, 0.1f) << x;  // right-aligned: nothing past x 100
}

TEST(SpriteRecipe, PixelsAreDrawnWhenFirstAskedFor) {
    auto s = draw(R"({"size": [40, 20], "background": "#ff0000", "pivot": [0, 1],
        "shapes": [{"type": "text", "text": "Hi", "at": [20, 10], "size": 12}]})");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->texture->painted());
    // Size, pivot and version are known before a pixel is drawn.
    EXPECT_EQ(s->size(), (Vec2{40, 20}));
    EXPECT_EQ(s->pivot, (Vec2{0, 1}));
    // Noted before the first read of the pixels, so the comparison below shows that painting does
    // not count as a change to the texture.
    const auto version = s->texture->version();
    // This call is what triggers the painting, so it has to stay between the two painted() checks.
    // The expected size is four channels for each of 800 texels, 3200 in all.
    EXPECT_EQ(s->texture->pixels().size(), 40u * 20u * 4u);
    EXPECT_TRUE(s->texture->painted());
    EXPECT_EQ(s->texture->version(), version);
    expectColor(*s->texture, 0, 0, {1, 0, 0, 1});
}

TEST(SpriteRecipe, BadRecipesSayWhatIsWrong) {
    struct Case {
        const char* recipe;
        const char* why;
    };
    for (
        const Case& c : {
            Case{R"([1, 2])", "a sprite recipe is a JSON object"},
            Case{R"({"shapes": []})", "size must be [x, y]"},
            Case{R"({"size": [0, 10]})", "size must be 1..4096"},
            Case{R"({"size": [99999, 10]})", "size must be 1..4096"},
            Case{R"({"size": [8, 8], "shapes": [{"type": "blob"}]})", "shape 0: unknown shape type \"blob\""},
            Case{R"({"size": [8, 8], "shapes": [{"type": "circle", "center": [1, 1]}]})", "missing radius"},
            Case{R"({"size": [8, 8], "shapes": [{"type": "rect", "rect": [0, 0, 4, 4], "fill": "mauve-ish"}]})",
                 "not a colour"},
            Case{
                R"({"size": [8, 8], "shapes": [{"type": "rect", "rect": [0, 0, 4, 4], "fill": {"linear": [[0, 0], [1, 0]], "stops": []}}]})",
                "at least two stops"},
            Case{R"({"size": [8, 8], "shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})",
                 "at least three points"},
            Case{R"({"size": [8, 8], "shapes": [{"type": "circle", "center": [1, 1], "radius": "big"}]})",
                 "radius must be a number"},
            Case{R"({"size": [8, 8], "shapes": [{"type": "text", "at": [1, 1]}]})", "shape 0: text needs \"text\""},
            Case{R"({"size": [8, 8], "shapes": [{"type": "text", "text": "a", "at": [1, 1], "align": "up"}]})",
                 "align must be"},
        }) {
        std::string error;
        // Nothing reads pixels here, so a faulty shape must be refused while the recipe is read
        // and not left for the later painting.
        EXPECT_FALSE(drawSpriteRecipe(json::parse(c.recipe), "t", error)) << c.recipe;
        // Matching a part of the message lets a row name just the telling words, while the two
        // "shape 0:" rows also pin the index of the shape at fault.
        EXPECT_NE(error.find(c.why), std::string::npos) << c.recipe << " -> " << error;
    }
}

TEST(SpriteRecipe, ColourForms) {
    struct Case {
        json value;
        bool ok;
        Color c;
    };
    // Short hex doubles each digit, so the 8 in #f80 becomes 0x88. In the eight-digit form the
    // last pair is alpha, 0x80 giving 128 / 255. A three-number array gets alpha 1, while two
    // numbers or a bare number are refused.
    for (const Case& c :
         {Case{"#f80", true, {1, 0x88 / 255.0f, 0, 1}}, Case{"#102030", true, Color::hex(0x102030)},
          Case{"#10203080", true, Color::hex(0x102030, 128 / 255.0f)}, Case{"gold", true, Color::hex(0xffd700)},
          Case{"clear", true, Color::clear()}, Case{json::array({0.5, 0.5, 0.5}), true, {0.5f, 0.5f, 0.5f, 1}},
          Case{"#12345", false, {}}, Case{"#gg0000", false, {}}, Case{"chartreuse-ish", false, {}},
          Case{json::array({1, 2}), false, {}}, Case{7, false, {}}}) {
        Color out;
        EXPECT_EQ(parseColor(c.value, out), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(out, c.c) << c.value;
        }
    }
}

}  // namespace
