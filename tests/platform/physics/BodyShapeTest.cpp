// Bodies rebuilt from their colliders: centre offsets, several colliders, scale, run-time changes.
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

struct WhoHit : Component {
    std::vector<Collider*> others;
    void onCollisionEnter(const Collision& c) override { others.push_back(c.collider); }
};

TEST(BodyShape, CollidersOffsetScaledAndCombinedRestWhereTheirShapesSay) {
    struct Case {
        const char* what;
        Vec3 scale;
        Vec3 boxCenter;  // zero: no box
        bool sphere;     // a radius 0.5 sphere at the origin as well
        float restY;     // where the object's origin settles on a floor at y = 0
    };
    const Case cases[] = {
        {"sphere", {1, 1, 1}, {}, true, 0.5f},
        {"sphere scaled by its largest axis", {1, 3, 2}, {}, true, 1.5f},
        {"box raised by its centre", {1, 1, 1}, {0, 0.5f, 0}, false, 0.0f},
        {"box centre scaled", {2, 2, 2}, {0, 0.5f, 0}, false, 0.0f},
        {"sphere and a box hanging below", {1, 1, 1}, {0, -1, 0}, true, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        box({0, -0.5f, 0}, {10, 1, 10});
        GameObject* go = object("thing", {0, 3, 0});
        go->transform().setLocalScale(c.scale);
        if (c.sphere) go->addComponent<SphereCollider>();
        if (c.boxCenter != Vec3{}) go->addComponent<BoxCollider>()->setCenter(c.boxCenter);
        go->addComponent<Rigidbody>()->setConstraints(kFreezeRotation);
        steps(e, 150);
        EXPECT_NEAR(go->transform().position().y, c.restY, 0.03f);
    }
}

TEST(BodyShape, TheOtherColliderIsTheOneThatTouched) {
    Engine e;
    BoxCollider* floor = box({0, -0.5f, 0}, {10, 1, 10}, "Ground");
    auto* floorLog = floor->gameObject().addComponent<WhoHit>();
    GameObject* go = object("dumbbell", {0, 1, 0});
    go->addComponent<SphereCollider>();  // the upper ball never reaches the floor
    auto* low = go->addComponent<SphereCollider>();
    low->setCenter({0, -0.5f, 0});
    low->setRadius(0.25f);
    go->addComponent<Rigidbody>()->setConstraints(kFreezeRotation);
    steps(e, 100);
    EXPECT_EQ(floorLog->others, (std::vector<Collider*>{low}));
}

TEST(BodyShape, RunTimeChangesRebuildTheBody) {
    Engine e;
    box({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = ball({0, 5, 0}, 0.5f);
    steps(e, 10);
    // Made kinematic in the air: it stops falling and stays where game code puts it.
    rb->setKinematic(true);
    const float y = rb->position().y;
    steps(e, 10);
    EXPECT_EQ(rb->position().y, y);
    rb->setKinematic(false);
    steps(e, 150);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);

    // A bigger radius lifts it; without its Rigidbody it is a static obstacle for another ball.
    rb->getComponent<SphereCollider>()->setRadius(1);
    steps(e, 100);
    EXPECT_NEAR(rb->position().y, 1.0f, 0.03f);
    GameObject& first = rb->gameObject();
    destroy(rb);
    steps(e, 1);
    Rigidbody* other = ball({0, 4, 0}, 0.5f);
    other->setConstraints(kFreezePositionX | kFreezePositionZ);  // balanced, not rolling off
    steps(e, 150);
    EXPECT_NEAR(first.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(other->position().y, 2.5f, 0.05f);  // resting on top of the first one
    EXPECT_EQ(Physics::overlapSphere({0, 1, 0}, 0.1f).size(), 1u);
}

}  // namespace
