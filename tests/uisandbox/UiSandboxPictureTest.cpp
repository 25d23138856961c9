// The sandbox through the real renderer, offscreen: the picture is written beside the build for a
// reader to look at, and a few spots are checked for the colours the screen should show there.
#include <gtest/gtest.h>

#include <cmath>

#include "UiSandbox.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

using namespace platform;
using namespace uisandbox;

namespace {

bool near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f;
}

TEST(UiSandboxPicture, ShowsThePanelTheButtonAndTheCountdownRing) {
    Engine engine;
    std::string error;
    auto renderer = makeOffscreenRenderer(1280, 720, error);
    if (!renderer) GTEST_SKIP() << "no offscreen GL here: " << error;
    buildUiSandbox();
    for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);  // entry animation done, ring at 0.9

    const FrameImage img = renderer->capture(engine);
    ASSERT_FALSE(img.empty());
    std::string pngError;
    EXPECT_TRUE(writePng(SPIKE_BINARY_DIR "/uisandbox.png", img.width, img.height, img.rgba, pngError)) << pngError;

    // Canvas y up; the picture's rows run from the top.
    auto at = [&](float x, float y) { return img.pixel(static_cast<int>(x), static_cast<int>(720 - y)); };
    struct Spot {
        const char* what;
        Vec2 where;
        Color colour;
    };
    const Spot spots[] = {
        {"start button, left of its label", {130, 400}, Color::hex(0xe63946)},
        {"panel, beside the button", {70, 300}, Color::hex(0x457b9d)},
        {"countdown ring, filled part", {1020 + 66 * 0.7071f, 540 + 66 * 0.7071f}, Color::hex(0xe63946)},
        {"countdown ring, emptied part (just left of 12 o'clock)", {1012, 540 + 66}, Color::hex(0xf1faee)},
        {"inside the ring", {1020, 540}, Color::hex(0xf1faee)},
        {"slider, filled half", {100, 280}, Color::hex(0xf1faee)},
        {"slider, empty half", {380, 280}, Color::hex(0x0b132b)},
        {"backdrop", {640, 680}, Color::hex(0x1d3557)},
        {"backdrop where the row's next card is masked off", {1230, 170}, Color::hex(0x1d3557)},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        const Color got = at(s.where.x, s.where.y);
        EXPECT_TRUE(near(got, s.colour)) << got.r << " " << got.g << " " << got.b;
    }
    // The title's white glyphs are in there somewhere over the panel.
    int bright = 0;
    for (int x = 80; x < 400; ++x) bright += at(static_cast<float>(x), 580).r > 0.9f ? 1 : 0;
    EXPECT_GT(bright, 10);
}

}  // namespace
