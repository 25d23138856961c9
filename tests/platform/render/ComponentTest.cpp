// Camera choice and projection, drawing between fixed steps, and particle bursts: all without GL.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

using namespace platform;

namespace {

struct RenderComponents : ::testing::Test {
    Engine engine;
    template <class T>
    T* add(const char* name, Vec3 pos = {}) {
        GameObject* o = engine.createObject(name, nullptr);
        o->transform().setPosition(pos);
        return o->addComponent<T>();
    }
};

TEST_F(RenderComponents, MainCameraIsTheFirstEnabledTaggedOneElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = add<Camera>("a");
    Camera* taggedOff = add<Camera>("b");
    taggedOff->gameObject().setTag("MainCamera");
    Camera* tagged = add<Camera>("c");
    tagged->gameObject().setTag("MainCamera");
    taggedOff->setEnabled(false);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponents, WorldToCanvasFollowsTheCameraPoseAndFieldOfView) {
    Camera* cam = add<Camera>("cam", {0, 1, -10});
    cam->fieldOfView = 90;
    struct Case {
        Vec3 world;
        Vec3 canvas;  // x, y in reference pixels; z distance ahead
    };
    // With 90 degrees vertical, a point as far up as it is ahead sits on the top edge.
    const Case cases[] = {
        {{0, 1, 0}, {640, 360, 10}},    {{0, 11, 0}, {640, 720, 10}},
        {{0, -9, 0}, {640, 0, 10}},     {{10 * 16.0f / 9, 1, 0}, {1280, 360, 10}},  // right is right
        {{0, 1, -20}, {640, 360, -10}},                                             // behind the camera: negative depth
    };
    for (const Case& c : cases) {
        const Vec3 got = cam->worldToCanvas(c.world);
        EXPECT_NEAR(got.x, c.canvas.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(got.y, c.canvas.y, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(got.z, c.canvas.z, 1e-4f);
    }
    // Turned 90 degrees to the right the camera looks along +x.
    cam->transform().setEulerAngles({0, 90, 0});
    const Vec3 ahead = cam->worldToCanvas({5, 1, -10});
    EXPECT_NEAR(ahead.x, 640, 0.05f);
    EXPECT_NEAR(ahead.z, 5, 1e-4f);
}

// Moves one unit along x (and turns `turn` degrees about y) in every fixed step.
class Stepper : public Component {
public:
    float turn = 0;
    void fixedUpdate() override {
        transform().setPosition(transform().position() + Vec3{1, 0, 0});
        transform().setRotation(Quat::euler(0, turn, 0) * transform().rotation());
    }
};

// Bobs its object up and down in update, as an animator poses a model's parts.
class Bobber : public Component {
public:
    void update() override {
        ++frames;
        transform().setLocalPosition({0, frames % 2 ? 1.0f : 0.0f, 0});
    }
    int frames = 0;
};

TEST_F(RenderComponents, BodiesMovedInFixedStepsAreDrawnBetweenTheirLastTwoPoses) {
    RenderWorld::get().setDrawsFrames(true);  // as while a window presents
    auto* moving = add<MeshRenderer>("moving");
    moving->gameObject().addComponent<Stepper>();
    auto* placed = add<MeshRenderer>("placed");
    // A part of the moving body, posed in update.
    GameObject* arm = engine.createObject("arm", &moving->transform());
    auto* armMesh = arm->addComponent<MeshRenderer>();
    auto* bob = arm->addComponent<Bobber>();

    engine.frame(0.02);  // one step: moving at x 1
    engine.frame(0.03);  // one more step (x 2) and half a step left over
    ASSERT_NEAR(Time::fixedAlpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(moving->drawMatrix(Time::fixedAlpha()).multiplyPoint({}).x, 1.5f, 1e-4f);
    EXPECT_NEAR(moving->drawMatrix(1).multiplyPoint({}).x, 2.0f, 1e-4f);
    EXPECT_NEAR(moving->drawPosition().x, 1.5f, 1e-4f);
    // The part follows the body's smooth motion and keeps the pose update gave it.
    const Vec3 armAt = armMesh->drawMatrix(Time::fixedAlpha()).multiplyPoint({});
    EXPECT_NEAR(armAt.x, 1.5f, 1e-4f);
    EXPECT_NEAR(armAt.y, bob->frames % 2 ? 1.0f : 0.0f, 1e-4f);

    // Moved outside the steps: drawn exactly where it is, now and after the next steps.
    placed->transform().setPosition({7, 0, 0});
    EXPECT_NEAR(placed->drawMatrix(0.5f).multiplyPoint({}).x, 7, 1e-4f);
    engine.frame(0.02);
    EXPECT_NEAR(placed->drawMatrix(Time::fixedAlpha()).multiplyPoint({}).x, 7, 1e-4f);

    // Turning in steps is blended too.
    moving->gameObject().getComponent<Stepper>()->turn = 90;
    engine.frame(0.02);
    const Vec3 ahead = moving->drawMatrix(0.5f).multiplyVector({0, 0, 1});
    EXPECT_NEAR(ahead.x, std::sqrt(0.5f), 1e-3f);  // 45 of the step's 90 degrees
    EXPECT_NEAR(ahead.z, std::sqrt(0.5f), 1e-3f);

    // Frozen time: no steps, the picture holds still.
    Time::setTimeScale(0);
    const Vec3 held = moving->drawMatrix(Time::fixedAlpha()).multiplyPoint({});
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    const Vec3 still = moving->drawMatrix(Time::fixedAlpha()).multiplyPoint({});
    EXPECT_NEAR(still.x, held.x, 1e-5f);
    Time::setTimeScale(1);
}

struct ParticleCase {
    const char* name;
    int burst;
    bool plane;
};

TEST_F(RenderComponents, BurstEmitsItsCountLivesItsLifetimeAndEnds) {
    auto* ps = add<ParticleSystem>("sparks", {0, 1, 0});
    EXPECT_EQ(ps->particleCount(), 20);  // played on awake with the default burst
    ps->clear();
    ps->burstCount = 12;
    ps->lifetime = 0.5f;
    ps->startSize = 0.4f;
    ps->endSize = 0;
    ps->play();
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    for (int i = 0; i < 15; ++i) engine.frame(1.0 / 60);  // 0.25 s: half way
    ASSERT_EQ(ps->particleCount(), 12);
    EXPECT_NEAR(ps->sizeAt(ps->particles()[0]), 0.2f, 0.02f);
    EXPECT_NEAR(ps->alphaAt(ps->particles()[0]), 0.5f, 0.05f);
    EXPECT_TRUE(ps->isPlaying());
    for (int i = 0; i < 16; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Frozen time freezes the particles too.
    ps->play();
    Time::setTimeScale(0);
    for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 12);
    Time::setTimeScale(1);
}

TEST_F(RenderComponents, LoopingBurstsRepeatUntilStopped) {
    auto* ps = add<ParticleSystem>("fountain");
    ps->clear();
    ps->burstCount = 5;
    ps->lifetime = 0.2f;
    ps->loop = true;
    ps->play();
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);  // 0.5 s
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    ps->stop();
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderComponents, ParticlesBounceOffTheirPlaneAndNeverSinkThroughIt) {
    auto* ps = add<ParticleSystem>("dust", {0, 0.5f, 0});
    ps->clear();
    ps->burstCount = 50;
    ps->lifetime = 3;
    ps->speed = 6;
    ps->gravity = {0, -20, 0};
    ps->collideWithPlane = true;
    ps->planePoint = {0, 0, 0};
    ps->planeNormal = {0, 2, 0};  // not unit: still the floor
    ps->bounce = 0.5f;
    ps->play();
    bool sawBounce = false;
    for (int i = 0; i < 120; ++i) {
        engine.frame(1.0 / 60);
        for (const Particle& p : ps->particles()) {
            ASSERT_GE(p.position.y, -1e-4f) << "frame " << i;
            if (p.position.y < 0.05f && p.velocity.y > 0.5f) sawBounce = true;
        }
    }
    EXPECT_TRUE(sawBounce);

    // Without the plane they fall through.
    auto* free = add<ParticleSystem>("free", {0, 0.5f, 0});
    free->gravity = {0, -20, 0};
    free->lifetime = 3;
    for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);
    EXPECT_LT(free->particles().at(0).position.y, -1);
}

TEST_F(RenderComponents, SameSeedSameParticlesAndTheSharedRandomIsUntouched) {
    Random::shared().setSeed(42);
    const float expected = Random(42).value();
    auto* a = add<ParticleSystem>("a");
    auto* b = add<ParticleSystem>("b");
    a->setSeed(7);
    b->setSeed(7);
    a->clear();
    b->clear();
    a->play();
    b->play();
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[static_cast<std::size_t>(i)].velocity,
                  b->particles()[static_cast<std::size_t>(i)].velocity);
    EXPECT_EQ(Random::shared().value(), expected);
}

}  // namespace
