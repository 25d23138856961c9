// The physics sandbox drawn offscreen while Bullet moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "tests/sandbox/RenderPhysicsSandbox.h"

using namespace platform;

namespace {

// k is how bright got is beside want, taken from their strongest channels. With want (0.8, 0.4,
// 0.2) and got (0.4, 0.2, 0.1), k is 0.5 and the channels match; at 0.3 or below the pixel is too
// dark to count. The arguments cannot be swapped, and want needs a channel above zero because it
// is the divisor.
bool sameHue(Color got, Color want) {
    // Lit surfaces land between their ambient-only and full colour: compare after scaling.
    const float k = std::max({got.r, got.g, got.b}) / std::max({want.r, want.g, want.b});
    return k > 0.3f && std::fabs(got.r - want.r * k) < 0.15f && std::fabs(got.g - want.g * k) < 0.15f &&
           std::fabs(got.b - want.b * k) < 0.15f;
}

TEST(PhysicsPicture, MovingBallAndPlayerAreDrawnWhereTheCameraSeesThem) {
    Engine engine;
    const sandbox::PhysicsSandbox scene = sandbox::buildPhysicsSandbox(engine);
    sandbox::dressPhysicsSandbox(engine, scene);
    // 45 steps of 1/60 s move the scene on by 0.75 s. No frame runs after this, so the picture and
    // the positions read below belong to the same moment.
    for (int i = 0; i < 45; ++i) engine.frame(1.0 / 60);
    std::string error;
    auto renderer = makeOffscreenRenderer(640, 360, error);
    ASSERT_NE(renderer, nullptr) << error;
    const FrameImage img = renderer->capture(engine);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Halves canvas units into pixels and flips y, since image rows count from the top: canvas
    // (640, 360) in a 360-row image is column 320, row 359 - 180 = 179.
    auto px = [&](Vec3 world) {
        const Vec3 c = cam->worldToCanvas(world);
        return img.pixel(static_cast<int>(c.x / 2), img.height - 1 - static_cast<int>(c.y / 2));
    };
    using L = sandbox::PhysicsSandboxLook;
    const Vec3 ball = scene.ball->transform().position();
    EXPECT_GT(ball.x, -7.5f);  // it has flown since the start
    EXPECT_TRUE(sameHue(px(ball), L::ball)) << ball.x << "," << ball.y;
    EXPECT_TRUE(sameHue(px(scene.capsule->transform().position()), L::player));
    EXPECT_TRUE(sameHue(px({-3, 0, -2}), L::floor));
    EXPECT_TRUE(sameHue(img.pixel(4, 4), L::sky));
}

}  // namespace
