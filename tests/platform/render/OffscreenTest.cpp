// Pictures drawn through the offscreen path (EGL with no display) checked at a few points.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Overlay2D.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "tests/sandbox/RenderSandbox.h"

using namespace platform;

namespace {

// Pure blue, a colour none of the fixture's meshes use, so a sample that misses its mesh shows up
// as sky.
constexpr Color kSky{0, 0, 1, 1};

// Compares red, green and blue only; alpha is ignored. The default tolerance of 0.08 is about 20
// steps of 255, enough for rounding and slight shading differences.
bool near(Color a, Color b, float tol = 0.08f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}
std::string str(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f)", c.r, c.g, c.b);
    return buf;
}

// Sets up one camera at the origin and one light. Tests place their meshes in front of it at
// positive z, capture a picture, and read the pixel where the camera projects a world point.
struct OffscreenTest : ::testing::Test {
    Engine engine;
    Camera* camera = nullptr;

    GameObject* object(const char* name, Vec3 pos) {
        GameObject* o = engine.createObject(name, nullptr);
        o->transform().setPosition(pos);
        return o;
    }
    MeshRenderer* mesh(MeshKind kind, Vec3 pos, float size, Color color) {
        auto* r = object("mesh", pos)->addComponent<MeshRenderer>();
        r->mesh = kind;
        r->size = {size, size, size};
        r->color = color;
        return r;
    }
    void SetUp() override {
        camera = object("cam", {0, 0, 0})->addComponent<Camera>();
        camera->clearColor = kSky;
        // Shines the way the camera looks, so faces turned to the camera are fully lit and faces
        // turned away get only the ambient.
        auto* light = object("light", {0, 0, 0})->addComponent<Light>();
        // 0.8 of direct light plus 0.2 of ambient add up to 1, so a face turned to the camera
        // shows its own colour unchanged and can be compared directly.
        light->intensity = 0.8f;
        light->ambient = {0.2f, 0.2f, 0.2f, 1};
    }
    // A canvas point as a pixel of an image that shows the whole frame without bars.
    static Color at(const FrameImage& img, Vec3 canvas) {
        // Scales from the 1280 by 720 canvas: x 640 in an image 320 wide is column 160. The point
        // must lie inside the canvas, since x 1280 would give a column past the last one.
        const int x = static_cast<int>(canvas.x / 1280 * img.width);
        // Canvas y runs up while image rows run down, so it is flipped: y 20 in an image 180 high
        // is 5 rows up, which is row 174.
        const int y = img.height - 1 - static_cast<int>(canvas.y / 720 * img.height);
        return img.pixel(x, y);
    }
};

TEST_F(OffscreenTest, SceneShowsLitMeshesWhereTheCameraProjectsThemWithOverlaysOnTop) {
    MeshRenderer* box = mesh(MeshKind::Box, {-1.5f, 0, 6}, 1.5f, {1, 0, 0, 1});
    MeshRenderer* ball = mesh(MeshKind::Sphere, {1.5f, 0, 6}, 1.5f, {0, 1, 0, 1});
    MeshRenderer* hidden = mesh(MeshKind::Sphere, {0, 1.5f, 6}, 1, {1, 1, 1, 1});
    // Stays in the scene but must not be drawn; a later check expects sky at its centre.
    hidden->visible = false;

    // A textured box: magenta over cyan on every face, and a see-through one in front of the sky.
    auto stripes = std::make_shared<Texture>(1, 2, "stripes");
    // Row 0 is the top of the picture, so magenta belongs to the upper half.
    stripes->setPixel(0, 0, Color(1, 0, 1, 1));
    stripes->setPixel(0, 1, Color(0, 1, 1, 1));
    // With linear filtering the two rows would blend across the face, and the samples would be
    // neither pure magenta nor pure cyan.
    stripes->linearFilter = false;
    MeshRenderer* crate = mesh(MeshKind::Box, {-1.5f, 1.8f, 6}, 1.2f, Color::white());
    crate->texture = stripes;
    auto glass = std::make_shared<Texture>(1, 1, "glass");
    // Half alpha over the blue sky: the red pane gives 0.5 red and leaves 0.5 blue, the purple
    // expected below.
    glass->fill(Color(1, 1, 1, 0.5f));
    MeshRenderer* pane = mesh(MeshKind::Plane, {1.5f, 1.8f, 6}, 1.2f, Color(1, 0, 0, 1));
    pane->transform().setEulerAngles({-90, 0, 0});  // stood up, facing the camera
    pane->texture = glass;

    auto tex = std::make_shared<Texture>(2, 2, "sign");
    tex->fill(Color(1, 1, 0, 1));
    tex->linearFilter = false;
    GameObject* signObj = object("sign", {0, -1.5f, 6});
    auto* sign = signObj->addComponent<SpriteRenderer>();
    sign->sprite = Sprite::whole(tex);
    sign->sprite->pixelsPerUnit = 2;  // one unit across

    // A 2D layer: a 128 px square at the lower-left corner, magenta on top, cyan below.
    engine.service<Overlays2D>().add(0, [stripes](DrawList2D& list) {
        const Color w = Color::white();
        // Two triangles that share a diagonal. Texture v is 0 at the top edge (y 128) and 1 at the
        // bottom (y 0), which puts row 0, magenta, on top.
        const Vertex2D v[6] = {{{0, 0}, {0, 1}, w}, {{128, 0}, {1, 1}, w},   {{128, 128}, {1, 0}, w},
                               {{0, 0}, {0, 1}, w}, {{128, 128}, {1, 0}, w}, {{0, 128}, {0, 0}, w}};
        list.addTriangles(stripes, v, 6);
    });
    engine.frame(1.0 / 60);

    std::string error;
    // 320 by 180 is exactly 16:9, so there are no bars and the canvas-to-pixel helper applies.
    auto renderer = makeOffscreenRenderer(320, 180, error);
    ASSERT_NE(renderer, nullptr) << error;
    const FrameImage img = renderer->capture(engine);
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 180);

    const Vec3 boxAt = camera->worldToCanvas(box->transform().position());
    const Vec3 ballAt = camera->worldToCanvas(ball->transform().position());
    EXPECT_LT(boxAt.x, 640);  // x to the right in the world is right on screen
    EXPECT_GT(ballAt.x, 640);
    EXPECT_NEAR(boxAt.z, 6, 1e-4f);

    struct Check {
        const char* what;
        Color got, want;
    };
    // The crate is centred at y 1.8 with its front at z 5.4 (6 minus half of 1.2), so y 2.2 and
    // 1.4 fall in its upper and lower halves. The overlay square is 128 high and changes colour at
    // 64, so 100 and 20 sample one half each.
    const Check checks[] = {
        {"box front face, fully lit", at(img, boxAt), {1, 0, 0, 1}},
        {"ball facing the camera", at(img, ballAt), {0, 1, 0, 1}},
        {"sprite", at(img, camera->worldToCanvas(signObj->transform().position())), {1, 1, 0, 1}},
        {"hidden mesh leaves the sky", at(img, camera->worldToCanvas({0, 1.5f, 6})), kSky},
        {"textured box, upper face", at(img, camera->worldToCanvas({-1.5f, 2.2f, 5.4f})), {1, 0, 1, 1}},
        {"textured box, lower face", at(img, camera->worldToCanvas({-1.5f, 1.4f, 5.4f})), {0, 1, 1, 1}},
        {"half see-through red pane over the sky", at(img, camera->worldToCanvas({1.5f, 1.8f, 6})), {0.5f, 0, 0.5f, 1}},
        {"top-right corner is sky", img.pixel(img.width - 2, 1), kSky},
        {"overlay top half", at(img, {64, 100, 0}), {1, 0, 1, 1}},
        {"overlay bottom half", at(img, {64, 20, 0}), {0, 1, 1, 1}},
    };
    for (const Check& c : checks) EXPECT_TRUE(near(c.got, c.want)) << c.what << ": got " << str(c.got);
}

TEST_F(OffscreenTest, SameShadersDrawTheSamePictureOnOpenGlEs3) {
    mesh(MeshKind::Box, {-1, 0, 4}, 1, {1, 0, 0, 1});
    auto* ball = mesh(MeshKind::Sphere, {1, 0, 4}, 1, {0, 1, 0, 1});
    // A white texture leaves the ball's green as it is, while making both APIs go through
    // texturing as well as plain colour.
    ball->texture = std::make_shared<Texture>(2, 2, "white");
    ball->texture->fill(Color::white());
    std::string error;
    auto gl = makeOffscreenRenderer(160, 90, error);
    ASSERT_NE(gl, nullptr) << error;
    auto es = makeOffscreenRenderer(160, 90, error, OffscreenApi::Gles3);
    ASSERT_NE(es, nullptr) << error;
    // Both pictures are taken with no engine frame in between, so the scene is the same and any
    // difference comes from the renderers.
    const FrameImage a = gl->capture(engine), b = es->capture(engine);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    // Counts colour bytes, not pixels, and ignores differences of up to 3 steps. At 160 by 90 with
    // four bytes a pixel there are 57600 bytes, so fewer than 576 may differ, which leaves room
    // for edges rasterised differently.
    int differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (std::abs(int{a.rgba[i]} - int{b.rgba[i]}) > 3) ++differing;
    EXPECT_LT(differing, static_cast<int>(a.rgba.size() / 100));
    // The middle of the picture looks through the gap between box and ball, which end at x -0.5
    // and 0.5.
    EXPECT_TRUE(near(b.pixel(80, 45), kSky)) << str(b.pixel(80, 45));
    // Aims at the front of the box, z 3.5, which is its centre at 4 minus half its size.
    EXPECT_TRUE(near(at(b, camera->worldToCanvas({-1, 0, 3.5f})), {1, 0, 0, 1}));
    EXPECT_TRUE(near(at(b, camera->worldToCanvas({1, 0, 3.5f})), {0, 1, 0, 1}));
}

// A batch draws its parts where separate meshes with the same placement, size and colour would
// be, as near and as large as a camera shows them (round parts at every cut), moving with its
// object; a see-through part goes over what is behind it.
TEST_F(OffscreenTest, BatchDrawsTheSamePictureAsItsPartsDrawnOneByOne) {
    struct Case {
        float distance;  // the round parts are cut coarser the further they are
        Vec3 objectAt;
        float alpha;
    };
    const Case cases[] = {
        {4, {0, 0, 0}, 1}, {30, {0, 0, 0}, 1}, {90, {0, 0, 0}, 1}, {12, {1, -0.5f, 2}, 1}, {12, {0, 0, 0}, 0.5f}};
    std::string error;
    auto renderer = makeOffscreenRenderer(320, 180, error);
    ASSERT_NE(renderer, nullptr) << error;
    for (const Case& c : cases) {
        const float k = c.distance / 4;
        struct Placed {
            MeshKind mesh;
            Vec3 size, at;
            Quat turn;
            Color color;
        };
        const Placed parts[] = {
            {MeshKind::Capsule, Vec3{0.7f, 0.45f, 0.5f} * k, Vec3{-0.6f, 0, 0} * k, Quat::identity(), {1, 0.5f, 0, 1}},
            {MeshKind::Sphere,
             Vec3{0.45f, 0.45f, 0.45f} * k,
             Vec3{0.6f, 0.3f, 0} * k,
             Quat::identity(),
             {0, 0.8f, 0.2f, c.alpha}},
            {MeshKind::Box,
             Vec3{0.5f, 0.3f, 0.4f} * k,
             Vec3{0, -0.7f, 0} * k,
             Quat::euler(0, 30, 10),
             {0.9f, 0.9f, 0.9f, 1}},
        };
        GameObject* root = object("parts", c.objectAt + Vec3{0, 0, c.distance});
        for (const Placed& p : parts) {
            GameObject* o = engine.createObject("part", &root->transform());
            o->transform().setLocalPosition(p.at);
            o->transform().setLocalRotation(p.turn);
            auto* r = o->addComponent<MeshRenderer>();
            r->mesh = p.mesh;
            r->size = p.size;
            r->color = p.color;
        }
        const FrameImage one = renderer->capture(engine);
        root->setActive(false);
        GameObject* batched = object("batch", c.objectAt + Vec3{0, 0, c.distance});
        auto* batch = batched->addComponent<MeshBatch>();
        for (const Placed& p : parts) batch->add({p.mesh, p.size, p.color, Mat4::trs(p.at, p.turn, {1, 1, 1})});
        const FrameImage all = renderer->capture(engine);
        batched->setActive(false);
        ASSERT_EQ(one.rgba.size(), all.rgba.size());
        int differ = 0, coloured = 0;
        for (std::size_t i = 0; i < one.rgba.size(); i += 4) {
            int most = 0;
            for (int ch = 0; ch < 3; ++ch) most = std::max(most, std::abs(one.rgba[i + ch] - all.rgba[i + ch]));
            differ += most > 3;
            coloured += !(one.rgba[i] == 0 && one.rgba[i + 1] == 0 && one.rgba[i + 2] == 255);
        }
        EXPECT_GT(coloured, 20) << "at " << c.distance;  // the parts are in the picture
        EXPECT_LE(differ, 2) << "at " << c.distance << ", alpha " << c.alpha;
    }
}

// A popup's opaque panel over the scene and a see-through dim: around the panel and through its
// clear corners the picture is the one without the panel, byte for byte; inside, the panel and what
// is drawn after it. The world and the dim are drawn only around the panel's opaque middle.
TEST_F(OffscreenTest, OpaquePanelHidesWhatIsUnderItAndNothingElse) {
    // The world: meshes over the whole frame, near and far, opaque and see-through.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 4; ++j)
            mesh(i % 2 ? MeshKind::Sphere : MeshKind::Box, {-3.6f + i * 1.2f, -1.6f + j * 1.1f, 6.0f + (i + j) % 3},
                 0.9f, {0.15f * i, 0.25f * j, 1 - 0.1f * i, (i + j) % 4 ? 1 : 0.5f});
    // And a batch whose parts reach from one side of the frame to the other, around the panel.
    auto* crowd = object("crowd", {0, 0, 7})->addComponent<MeshBatch>();
    for (int i = 0; i < 9; ++i)
        crowd->add({i % 2 ? MeshKind::Capsule : MeshKind::Sphere,
                    {0.5f, 0.4f, 0.5f},
                    {1, 0.6f, 0.1f * i, 1},
                    Mat4::trs({-4.4f + i * 1.1f, 2.2f - (i % 3) * 2.2f, 0}, Quat::identity(), {1, 1, 1})});
    // The panel: opaque blue but for a clear three-texel corner at each end of its top and bottom.
    auto panel = std::make_shared<Texture>(32, 16, "panel");
    panel->fill(Color(0.1f, 0.3f, 0.9f, 1));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (const auto& [cx, cy] :
                 {std::pair{x, y}, std::pair{31 - x, y}, std::pair{x, 15 - y}, std::pair{31 - x, 15 - y}})
                panel->setPixel(cx, cy, Color(1, 1, 1, 0));
    auto quad = [](Rect r, Color c) {
        const Vec2 a{r.x, r.y}, b{r.x + r.width, r.y}, d{r.x + r.width, r.y + r.height}, e{r.x, r.y + r.height};
        return std::array<Vertex2D, 6>{
            {{a, {0, 1}, c}, {b, {1, 1}, c}, {d, {1, 0}, c}, {a, {0, 1}, c}, {d, {1, 0}, c}, {e, {0, 0}, c}}};
    };
    bool withPanel = false;
    engine.service<Overlays2D>().add(0, [&](DrawList2D& list) {
        list.addTriangles(nullptr, quad({0, 0, 1280, 720}, {0, 0, 0, 0.5f}).data(), 6);  // the dim
        if (!withPanel) return;
        list.addTriangles(panel, quad({200, 150, 880, 420}, Color::white()).data(), 6);
        list.addTriangles(nullptr, quad({600, 320, 80, 80}, {1, 1, 0, 1}).data(), 6);  // on the panel
    });
    std::string error;
    auto renderer = makeOffscreenRenderer(320, 180, error);
    ASSERT_NE(renderer, nullptr) << error;
    for (const bool linear : {false, true}) {
        panel->linearFilter = linear;
        withPanel = false;
        const FrameImage bare = renderer->capture(engine);
        withPanel = true;
        const FrameImage covered = renderer->capture(engine);
        ASSERT_EQ(bare.rgba.size(), covered.rgba.size());
        // Window pixels (top-left origin) of the panel: 50..270 across, 37.5..142.5 down.
        int outsideDiffer = 0, cornersDiffer = 0, insideWrong = 0, outside = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) {
                const Color a = bare.pixel(x, y), b = covered.pixel(x, y);
                const bool same = a.r == b.r && a.g == b.g && a.b == b.b;
                if (x < 49 || x > 270 || y < 36 || y > 143) {
                    outsideDiffer += !same;
                    ++outside;
                } else if (!linear && (x < 62 || x > 257) && (y < 49 || y > 130) && (x < 54 || x > 265) &&
                           (y < 41 || y > 138)) {
                    cornersDiffer += !same;  // deep in a clear corner
                } else if (x > 80 && x < 240 && y > 60 && y < 120 && !(x > 148 && x < 172 && y > 78 && y < 102)) {
                    insideWrong += !near(b, {0.1f, 0.3f, 0.9f, 1}, 0.01f);
                }
            }
        EXPECT_GT(outside, 10000);
        EXPECT_EQ(outsideDiffer, 0) << (linear ? "linear" : "nearest");
        EXPECT_EQ(cornersDiffer, 0);
        EXPECT_EQ(insideWrong, 0);
        EXPECT_TRUE(near(covered.pixel(160, 90), {1, 1, 0, 1}, 0.01f)) << str(covered.pixel(160, 90));
    }
}

// A hit mark faded out to nothing, drawn before the glass it lies on, leaves no mark on the glass;
// faded in, it shows over it.
TEST_F(OffscreenTest, SpriteFadedOutLeavesTheGlassBehindItAlone) {
    MeshRenderer* pane = mesh(MeshKind::Plane, {0, 0, 6}, 3, Color(1, 0, 0, 0.5f));
    pane->transform().setEulerAngles({-90, 0, 0});  // stood up, facing the camera
    auto tex = std::make_shared<Texture>(2, 2, "mark");
    tex->fill(Color(1, 1, 0, 1));
    GameObject* markObj = object("mark", {0, 0, 5.9f});
    auto* mark = markObj->addComponent<SpriteRenderer>();
    mark->sprite = Sprite::whole(tex);
    mark->sprite->pixelsPerUnit = 2;
    mark->sortingOrder = -1;  // drawn before the glass, as a mark lying on it can be
    std::string error;
    auto renderer = makeOffscreenRenderer(64, 36, error);
    ASSERT_NE(renderer, nullptr) << error;
    mark->color = Color(1, 1, 1, 0);
    const Color faded = renderer->capture(engine).pixel(32, 18);
    EXPECT_TRUE(near(faded, {0.5f, 0, 0.5f, 1})) << str(faded);
    mark->color = Color::white();
    const Color shown = renderer->capture(engine).pixel(32, 18);
    EXPECT_TRUE(near(shown, {1, 1, 0, 1})) << str(shown);
}

TEST_F(OffscreenTest, SquareTargetGetsBarsAboveAndBelowTheFrame) {
    mesh(MeshKind::Box, {0, 0, 3}, 1, {1, 0, 0, 1});
    std::string error;
    auto renderer = makeOffscreenRenderer(200, 200, error);
    ASSERT_NE(renderer, nullptr) << error;
    const FrameImage img = renderer->capture(engine);
    // 200 x 112.5 of frame in the middle: rows 0..42 and 157..199 are bars.
    EXPECT_TRUE(near(img.pixel(5, 10), Color::black())) << str(img.pixel(5, 10));
    EXPECT_TRUE(near(img.pixel(5, 190), Color::black())) << str(img.pixel(5, 190));
    // Row 60 is inside the frame, and column 5 is far to the left of the box, so this is the
    // camera's clear colour and not a bar.
    EXPECT_TRUE(near(img.pixel(5, 60), kSky)) << str(img.pixel(5, 60));
    EXPECT_TRUE(near(img.pixel(100, 100), {1, 0, 0, 1})) << str(img.pixel(100, 100));
}

TEST_F(OffscreenTest, TextureWithTooFewPixelsIsDrawnPlainWithOneWarning) {
    MeshRenderer* box = mesh(MeshKind::Box, {0, 0, 3}, 1, {1, 0, 0, 1});
    box->texture = std::make_shared<Texture>(64, 64, "broken");
    // A 64 by 64 texture needs 4096 pixels; with 10 left, an upload of the full size would read
    // past the end of the buffer.
    box->texture->editPixels().resize(10);
    std::string error;
    auto renderer = makeOffscreenRenderer(64, 36, error);
    ASSERT_NE(renderer, nullptr) << error;
    LogCapture log;
    // The first of two captures, its picture unused: the warning must appear once for the texture,
    // not once for each picture.
    renderer->capture(engine);
    const FrameImage img = renderer->capture(engine);
    // The box falls back to its own colour instead of vanishing.
    EXPECT_TRUE(near(img.pixel(32, 18), {1, 0, 0, 1})) << str(img.pixel(32, 18));
    EXPECT_EQ(log.count("texture 'broken' has fewer pixels"), 1);
}

TEST_F(OffscreenTest, NoCameraDrawsOnlyOverlaysOverADarkFrame) {
    engine.destroy(camera->gameObject());
    // Lets a frame pass after the destroy, before the picture is taken.
    engine.frame(1.0 / 60);
    std::string error;
    auto renderer = makeOffscreenRenderer(64, 36, error);
    ASSERT_NE(renderer, nullptr) << error;
    const FrameImage img = renderer->capture(engine);
    // The fixture's sky has blue at 1, so a low value shows that the destroyed camera's clear
    // colour is no longer used.
    EXPECT_LT(img.pixel(32, 18).b, 0.3f);
}

TEST(NullRenderer, KeepsNoPixels) {
    Engine engine;
    auto r = makeNullRenderer();
    r->render(engine);
    // Capturing without a real renderer gives an empty image rather than failing, so callers have
    // to check for it.
    EXPECT_TRUE(r->capture(engine).empty());
    EXPECT_STREQ(r->name(), "null");
}

// Reads four bytes with the highest first, the order PNG uses. Bytes 0, 0, 5, 0 give 5 * 256 =
// 1280. Each byte is widened before its shift, so the top one cannot overflow a signed int.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

TEST(Screenshot, ConsoleCommandWritesTheSandboxAsPngAndReportsBadPaths) {
    Engine engine;
    sandbox::buildRenderSandbox(engine, true);
    // Headless with the null renderer presenting: pictures still come from the offscreen path.
    auto nullRenderer = makeNullRenderer();
    engine.service<RenderWorld>().setPresenter(nullRenderer.get());
    engine.frame(1.0 / 60);
    registerScreenshotCommand();
    registerScreenshotCommand();  // twice is harmless
    const Automation::Command* cmd = Automation::command("screenshot");
    ASSERT_NE(cmd, nullptr);

    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string named = (dir / "named.png").string();
    const std::string fromSetting = (dir / "setting.png").string();
    // Stays set during both cases below, so the first also shows that a path given as an argument
    // wins over the setting.
    Settings::set("screenshot", fromSetting);

    struct Case {
        Automation::Args args;
        std::string file;
    };
    // One case passes a path; the other passes nothing and must fall back to the setting.
    for (const Case& c : {Case{{named}, named}, Case{{}, fromSetting}}) {
        const Automation::Result res = (*cmd)(c.args);
        ASSERT_TRUE(res.ok) << res.error;
        std::ifstream in(c.file, std::ios::binary);
        ASSERT_TRUE(in.good()) << c.file;
        // Enough for the 8-byte PNG signature, the header chunk's length and type (4 bytes each),
        // then the width at offset 16 and the height at 20.
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // The signature starts with a non-text byte, so the letters are read from the second byte
        // on.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
        EXPECT_EQ(be32(head + 16), 1280u);
        EXPECT_EQ(be32(head + 20), 720u);
    }
    // Drops the screenshot path, which would otherwise stay set for later tests in the same
    // process.
    Settings::clear();

    // The subdirectory was not created, so the file cannot be written; the command must report
    // that with the path in its error.
    const Automation::Result bad = (*cmd)({(dir / "missing" / "x.png").string()});
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("missing"), std::string::npos) << bad.error;
    std::filesystem::remove_all(dir);
}

TEST(Screenshot, SandboxPictureShowsSkyFloorNetBallAndPlayer) {
    Engine engine;
    sandbox::buildRenderSandbox(engine, true);
    engine.frame(1.0 / 60);
    std::string error;
    // Half the canvas size in both directions, which is why the sampling below divides canvas
    // coordinates by 2.
    auto renderer = makeOffscreenRenderer(640, 360, error);
    ASSERT_NE(renderer, nullptr) << error;
    const FrameImage img = renderer->capture(engine);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Projects a world point and reads its pixel, flipping y as images need: canvas (640, 360)
    // becomes column 320, row 179.
    auto px = [&](Vec3 world) {
        const Vec3 c = cam->worldToCanvas(world);
        return img.pixel(static_cast<int>(c.x / 2), img.height - 1 - static_cast<int>(c.y / 2));
    };
    using L = sandbox::RenderSandboxLook;
    // Lit surfaces come out between their ambient-only and full colour: compare hues loosely.
    auto looksLike = [](Color got, Color want) {
        // Scales the wanted colour to the brightness found, so that only the hue is compared:
        // (0.4, 0.2, 0) against (0.8, 0.4, 0) gives k 0.5 and an exact match. The wanted colour
        // must not be black, which would divide by zero. Requiring k above 0.3 rejects nearly
        // black pixels, which would otherwise match almost any hue.
        const float k = std::max({got.r, got.g, got.b}) / std::max({want.r, want.g, want.b});
        return near(got, {want.r * k, want.g * k, want.b * k, 1}, 0.15f) && k > 0.3f;
    };
    EXPECT_TRUE(near(img.pixel(5, 5), L::sky)) << str(img.pixel(5, 5));
    EXPECT_TRUE(looksLike(px({-5, 0, -2}), L::floor)) << str(px({-5, 0, -2}));
    EXPECT_TRUE(looksLike(px({0, 1.5f, -1}), L::net)) << str(px({0, 1.5f, -1}));
    EXPECT_TRUE(looksLike(px({-2.5f, 2.5f, 0}), L::ball)) << str(px({-2.5f, 2.5f, 0}));
    EXPECT_TRUE(looksLike(px({3, 1, 0}), L::capsule)) << str(px({3, 1, 0}));
}

}  // namespace
