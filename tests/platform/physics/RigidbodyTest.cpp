// Forces, drag, gravity and axis locks on single bodies.
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

void expectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

struct ForceCase {
    ForceMode mode;
    bool relative;
    Vec3 expected;  // velocity after one step, body of mass 2 turned 90 degrees about y
};

TEST(Rigidbody, ForcesInWorldOrOwnAxesForEveryMode) {
    const float dt = 0.02f;
    const Vec3 push{0, 0, 10};  // forward in whichever axes
    const ForceCase cases[] = {
        {ForceMode::Force, false, {0, 0, 10 / 2.0f * dt}},
        {ForceMode::Acceleration, false, {0, 0, 10 * dt}},
        {ForceMode::Impulse, false, {0, 0, 5}},
        {ForceMode::VelocityChange, false, {0, 0, 10}},
        // The body's forward is world +x once it is turned 90 degrees about y.
        {ForceMode::Force, true, {10 / 2.0f * dt, 0, 0}},
        {ForceMode::Acceleration, true, {10 * dt, 0, 0}},
        {ForceMode::Impulse, true, {5, 0, 0}},
        {ForceMode::VelocityChange, true, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (c.relative ? " relative" : " world"));
        Engine e;
        Rigidbody* rb = ball({0, 5, 0}, 0.25f, "Ball", 2);
        rb->setUseGravity(false);
        rb->transform().setEulerAngles({0, 90, 0});
        if (c.relative) rb->addRelativeForce(push, c.mode);
        else rb->addForce(push, c.mode);
        expectNear(rb->velocity(), {});  // applied by the next step, not at once
        steps(e, 1);
        expectNear(rb->velocity(), c.expected);
        steps(e, 1);  // used up: nothing more is added
        expectNear(rb->velocity(), c.expected);
        expectNear(rb->position(), Vec3{0, 5, 0} + c.expected * (2 * dt), 1e-3f);
    }
}

TEST(Rigidbody, ExplosionPushesAwayAndFallsOffToTheRadius) {
    struct Case {
        Vec3 body;
        Vec3 expected;  // velocity change from a 10-strong push at the origin, radius 2
    };
    const Case cases[] = {
        {{1, 0, 0}, {5, 0, 0}},                      // half way: half strength, along +x
        {{0, 0, -0.5f}, {0, 0, -7.5f}},              // a quarter of the way, along -z
        {{0.6f, 0.8f, 0}, {0.6f * 5, 0.8f * 5, 0}},  // distance 1 on a slant
        {{2, 0, 0}, {0, 0, 0}},                      // exactly at the edge: nothing
        {{0, 3, 0}, {0, 0, 0}},                      // outside
        {{0, 0, 0}, {0, 10, 0}},                     // at the centre: straight up, full strength
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "body at " << c.body.x << "," << c.body.y << "," << c.body.z);
        Engine e;
        Rigidbody* rb = ball(c.body);
        rb->setUseGravity(false);
        rb->addExplosionForce(10, {0, 0, 0}, 2, ForceMode::VelocityChange);
        steps(e, 1);
        expectNear(rb->velocity(), c.expected);
    }
    // The default mode is a force over one step: 6000 at 0.7 of a 10 radius, mass 5.
    Engine e;
    Rigidbody* rb = ball({0.7f, 0, 0}, 0.25f, "Ball", 5);
    rb->setUseGravity(false);
    rb->addExplosionForce(6000, {0, 0, 0}, 10);
    steps(e, 1);
    expectNear(rb->velocity(), {6000 * (1 - 0.07f) / 5 * 0.02f, 0, 0}, 1e-3f);
}

TEST(Rigidbody, DragScalesVelocityEachStepAndStopsAtZero) {
    struct Case {
        float drag;
        float expected;  // speed after one step from 10
    };
    for (const Case c : {Case{0, 10}, Case{10, 8}, Case{49.9f, 10 * (1 - 49.9f * 0.02f)}, Case{100, 0}}) {
        SCOPED_TRACE(c.drag);
        Engine e;
        Rigidbody* rb = ball({0, 5, 0});
        rb->setUseGravity(false);
        rb->setAngularDrag(c.drag);
        rb->setDrag(c.drag);
        rb->setMaxAngularVelocity(100);
        rb->setVelocity({10, 0, 0});
        rb->setAngularVelocity({0, 10, 0});
        steps(e, 1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(rb->angularVelocity().y, c.expected, 1e-4f);
    }
}

TEST(Rigidbody, SpinIsCappedAtTheMaximumAngularSpeed) {
    Engine e;
    Rigidbody* rb = ball({0, 5, 0});
    rb->setUseGravity(false);
    rb->setAngularDrag(0);
    rb->addTorque({-40, 16, 60}, ForceMode::VelocityChange);  // a hard pass's spin
    steps(e, 1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().normalized().z, Vec3(-40, 16, 60).normalized().z, 1e-4f);
    rb->setMaxAngularVelocity(100);
    rb->addTorque({-40, 16, 60}, ForceMode::VelocityChange);
    steps(e, 1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7 + Vec3(-40, 16, 60).magnitude(), 1e-3f);
}

TEST(Rigidbody, GravityIsAWorldSettingThatBodiesCanIgnore) {
    Engine e;
    Rigidbody* falls = ball({0, 10, 0});
    Rigidbody* floats = ball({5, 10, 0});
    floats->setUseGravity(false);
    EXPECT_EQ(e.service<PhysicsWorld>().gravity(), (Vec3{0, -9.81f, 0}));
    Physics::setGravity({0, -20, 0});
    steps(e, 1);
    EXPECT_NEAR(falls->velocity().y, -0.4f, 1e-5f);
    EXPECT_EQ(floats->velocity(), Vec3{});
    EXPECT_EQ(floats->position(), (Vec3{5, 10, 0}));
}

TEST(Rigidbody, FrozenAxesStayExactlyPut) {
    Engine e;
    box({0, -0.5f, 0}, {20, 1, 20});
    box({2, 1, 0}, {1, 1, 1})->transform().setEulerAngles({0, 30, 40});  // a slanted block to hit
    Rigidbody* rb = ball({0, 0.5f, 0}, 0.5f);
    rb->setConstraints(kFreezePositionY | kFreezeRotation);
    const Vec3 start = rb->position();
    const Quat turn = rb->rotation();
    rb->setVelocity({3, 7, 1});  // the y part is dropped at once
    EXPECT_EQ(rb->velocity().y, 0);
    for (int i = 0; i < 100; ++i) {
        rb->addForce({5, 50, -2});
        rb->addTorque({3, 4, 5}, ForceMode::VelocityChange);
        rb->addExplosionForce(300, rb->position() + Vec3{0.3f, -0.4f, 0.2f}, 2);
        steps(e, 1);
        ASSERT_EQ(rb->position().y, start.y) << "step " << i;
        ASSERT_EQ(rb->rotation(), turn) << "step " << i;
        ASSERT_EQ(rb->angularVelocity(), Vec3{}) << "step " << i;
    }
    EXPECT_NE(rb->position().x, start.x);  // the free axes still moved
    EXPECT_NE(rb->position().z, start.z);
}

TEST(Rigidbody, BadSettingsAreLoggedAndReplaced) {
    Engine e;
    LogCapture log;
    Rigidbody* rb = ball({0, 0, 0});
    rb->setMass(0);
    rb->setDrag(-1);
    EXPECT_GT(rb->mass(), 0);
    EXPECT_EQ(rb->drag(), 0);
    EXPECT_TRUE(log.contains("mass must be positive"));
    EXPECT_TRUE(log.contains("drag must not be negative"));
    steps(e, 3);  // still simulates
    EXPECT_LT(rb->velocity().y, 0);
}

}  // namespace
