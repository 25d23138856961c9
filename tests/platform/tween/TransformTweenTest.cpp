// Transform tweens: which part of the pose each maker moves, rotation paths, the shake.
#include <gtest/gtest.h>

#include <cmath>

#include "TweenFixture.h"
#include "platform/tween/TransformTweens.h"

using namespace platform;
using tweentest::TweenTest;

namespace {
// Compares each axis on its own, so a failure names the axis that is off.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

// Two tweens run on the same transform at once, each on its own axis. If one wrote back a whole
// position read at its start, it would undo the other's move.
TEST_F(TweenTest, MoveAndScaleMakersTouchOnlyTheirPart) {
    auto* parent = GameObject::create("parent");
    // The offset makes world and local x differ, so a maker that mixes up the two spaces lands 10
    // units off.
    parent->transform().setPosition({10, 0, 0});
    auto* a = GameObject::create("a", &parent->transform());
    auto* b = GameObject::create("b", &parent->transform());
    a->transform().setLocalPosition({1, 2, 3});
    b->transform().setLocalPosition({1, 2, 3});
    // A flat y scale checks that the tween can grow an axis from 0, which scaling by a factor
    // could not do.
    b->transform().setLocalScale({1, 0, 1});

    tween::localMoveX(a->transform(), -600, 1.0f);
    tween::moveY(a->transform(), 7, 1.0f);         // world y; the parent sits at y 0
    tween::move(b->transform(), {0, 0, 0}, 1.0f);  // world origin: local (-10, 0, 0)
    tween::scale(b->transform(), 1.0f, 1.0f);
    advance(1.0);
    expectNear(a->transform().localPosition(), {-600, 7, 3});
    expectNear(b->transform().localPosition(), {-10, 0, 0});
    expectNear(b->transform().localScale(), {1, 1, 1});
}

// `goal` is an absolute angle for localRotate and an amount to add when `by` is set; in that case
// `mode` is not used.
struct RotateCase {
    const char* name;
    RotateMode mode;
    bool by;
    Vec3 goal;
    float zHalfWay;  // Euler z reading at half time
    float zEnd;
};

class RotationPaths : public TweenTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotationPaths, TakeTheWayAsked) {
    const RotateCase c = GetParam();
    auto* go = GameObject::create(c.name);
    Transform& t = go->transform();
    // Starts at 10 rather than 0, so that absolute and relative goals end at different angles.
    t.setLocalEulerAngles({0, 0, 10});
    if (c.by) tween::localRotateBy(t, c.goal, 1.0f);
    else tween::localRotate(t, c.goal, 1.0f, c.mode);
    advance(0.5);
    EXPECT_NEAR(t.localEulerAngles().z, c.zHalfWay, 0.05f) << c.name;
    advance(0.5);
    // Euler readings may come back just below 360 for an angle of 0. Adding 0.01 first makes
    // 359.995 wrap to 0.005, and the expected value carries the same shift.
    EXPECT_NEAR(std::fmod(t.localEulerAngles().z + 0.01f, 360.0f), c.zEnd + 0.01f, 0.05f) << c.name;
}

// From 10 to 350 the short way is -20, reading 0 half way; as given it is +340, reading 180. A
// goal of 730 means two full turns, so half way reads 10 again. By 1800, half way is 910, which
// reads 190, and the end 1810 reads 10. By -180, half way is -80, which reads 280, and the end
// -170 reads 190.
INSTANTIATE_TEST_SUITE_P(Cases, RotationPaths,
                         ::testing::Values(RotateCase{"shortest", RotateMode::Shortest, false, {0, 0, 350}, 0, 350},
                                           RotateCase{"asGiven", RotateMode::AsGiven, false, {0, 0, 350}, 180, 350},
                                           RotateCase{"asGivenTwice", RotateMode::AsGiven, false, {0, 0, 730}, 10, 10},
                                           RotateCase{"byFiveTurns", RotateMode::Shortest, true, {0, 0, 1800}, 190, 10},
                                           RotateCase{
                                               "byQuarter", RotateMode::Shortest, true, {0, 0, -180}, 280, 190}));

// The two spins add up to 1800 + 1680 = 3480 degrees for slot 2, which reads 240. The second spin
// adds to wherever the first one ended.
TEST_F(TweenTest, WheelSpinLandsOnTheSlotAndThenCallsBack) {
    auto* wheel = GameObject::create("wheel");
    const int slot = 2;
    double endedAt = -1;
    tween::sequence()
        .append(tween::localRotateBy(wheel->transform(), {0, 0, 1800}, 2.5f).setEase(Ease::InBack))
        .append(tween::localRotateBy(wheel->transform(), {0, 0, 1800.0f - 60 * slot}, 2.0f).setEase(Ease::OutSine))
        .appendInterval(0.5f)
        .appendCallback([&] { endedAt = Time::time(); });
    // A fifth of the first spin has passed; in-back is then about -0.046, so the wheel stands near
    // -84 degrees, which reads about 276.
    advance(0.5);
    EXPECT_GT(wheel->transform().localEulerAngles().z, 180) << "in-back winds back first";
    // At 4.5 s both spins are done but the 0.5 s wait is just beginning, so the callback must not
    // have run.
    advance(4.0);
    EXPECT_NEAR(wheel->transform().localEulerAngles().z, std::fmod(3600.0f - 60 * slot, 360.0f), 0.05f);
    EXPECT_LT(endedAt, 0);
    advance(0.55);
    // The callback is due at 5.0 s; the tolerance allows slightly more than one 0.05 s frame.
    EXPECT_NEAR(endedAt, 5.0, 0.06);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndComesHome) {
    auto* cam = GameObject::create("shaker");
    cam->transform().setLocalPosition({1, 2, 3});
    tween::shakePosition(cam->transform(), 1.2f, 0.4f, 10, 90, true);
    float furthest = 0;
    int moved = 0;
    // 23 frames make 1.15 s, one frame short of the 1.2 s duration, so every sample is taken while
    // the shake is still running.
    for (int i = 0; i < 23; ++i) {
        engine.frame(0.05);
        const float d = distance(cam->transform().localPosition(), {1, 2, 3});
        furthest = std::max(furthest, d);
        if (d > 1e-4f) ++moved;
    }
    EXPECT_GT(furthest, 0.1f);
    // Each axis may be off by up to 0.4, so the longest possible offset is the diagonal 0.4 *
    // sqrt(3), about 0.69.
    EXPECT_LE(furthest, 0.4f * std::sqrt(3.0f) + 1e-4f);
    EXPECT_GT(moved, 15);
    // The 24th frame reaches 1.2 s; the tolerance is much tighter here because the end must
    // restore the home position, not just come close to it.
    engine.frame(0.05);
    expectNear(cam->transform().localPosition(), {1, 2, 3}, 1e-5f);
}
