// World poses through the tree, and Euler angles as the game writes them.
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace platform;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, WorldPoseFollowsTheParent) {
    Engine e;
    auto* parent = GameObject::create("p");
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    auto* child = GameObject::create("c", &parent->transform());
    child->transform().setLocalPosition({1, 0, 0});
    // A quarter turn about y takes +x to -z; the parent's scale doubles the offset.
    expectNear(child->transform().position(), {10, 0, -2});
    child->transform().setPosition({0, 0, 0});
    expectNear(child->transform().position(), {0, 0, 0});
    expectNear(child->transform().localPosition(), {0, 0, -5});

    child->transform().setParent(nullptr);
    expectNear(child->transform().position(), {0, 0, 0});
    expectNear(child->transform().lossyScale(), {2, 2, 2});
}

TEST(Transform, SetParentCanKeepTheLocalPose) {
    Engine e;
    auto* parent = GameObject::create("p");
    parent->transform().setLocalPosition({5, 0, 0});
    auto* child = GameObject::create("c");
    child->transform().setLocalPosition({1, 2, 3});
    child->transform().setParent(&parent->transform(), false);
    expectNear(child->transform().position(), {6, 2, 3});
    parent->transform().setParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr) << "an object cannot go under its own child";
}

TEST(Transform, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, -15, 0}, {0, 10, 0}, {90, 0, 0}, {-127.418f, 90, -90}, {9.08f, 0.07f, 0}, {30, 45, 60}};
    for (Vec3 c : cases) {
        const Quat q = Quat::euler(c);
        const Quat back = Quat::euler(q.eulerAngles());
        EXPECT_NEAR(std::fabs(dot(q, back)), 1.0f, 1e-5f) << c.x << "," << c.y << "," << c.z;
    }
    expectNear(Quat::euler(0, -15, 0).eulerAngles(), {0, 345, 0}, 1e-3f);
    // Z first, then X, then Y.
    const Quat zxy = Quat::euler(0, 90, 0) * Quat::euler(90, 0, 0) * Quat::euler(0, 0, 90);
    EXPECT_NEAR(std::fabs(dot(Quat::euler(90, 90, 90), zxy)), 1.0f, 1e-5f);
}

// A change reaches every descendant's world pose and version, however the changes and the reads
// interleave; setting what is already held changes nothing.
TEST(Transform, ChangesReachDescendantsAndSameValuesChangeNothing) {
    Engine e;
    auto* a = GameObject::create("a");
    auto* b = GameObject::create("b", &a->transform());
    auto* c = GameObject::create("c", &b->transform());
    c->transform().setLocalPosition({0, 0, 1});
    Transform& ta = a->transform();
    Transform& tb = b->transform();
    Transform& tc = c->transform();

    std::uint64_t seen = tc.poseVersion();
    ta.setLocalPosition({1, 0, 0});
    tb.setLocalPosition({0, 2, 0});  // the walk from b may stop early: c is already stale
    ta.setLocalPosition({3, 0, 0});
    EXPECT_NE(tc.poseVersion(), seen);
    seen = tc.poseVersion();
    expectNear(tc.position(), {3, 2, 1});

    tb.position();  // b's matrix fresh, c's version read above: the next change must reach c
    ta.setLocalPosition({4, 0, 0});
    EXPECT_NE(tc.poseVersion(), seen);
    expectNear(tc.position(), {4, 2, 1});

    seen = tc.poseVersion();
    const std::uint64_t seenB = tb.poseVersion();
    ta.setLocalPosition({4, 0, 0});
    tb.setLocalPose({0, 2, 0}, Quat{}, {1, 1, 1});
    tc.setLocalRotation(Quat{0, 0, 0, 2});  // the identity once normalised
    EXPECT_EQ(tc.poseVersion(), seen);
    EXPECT_EQ(tb.poseVersion(), seenB);

    tb.setLocalPose({0, 2, 0}, Quat::euler({0, 90, 0}), {2, 2, 2});
    EXPECT_NE(tc.poseVersion(), seen);
    expectNear(tc.position(), {6, 2, 0});
}
