/*
 * Sets up an open-topped court from box colliders, adds a moving ball, a jumping capsule and a
 * trigger zone, and returns pointers to them. The capsule's jumper works through two callbacks
 * that share one flag: touching something tagged Ground sets it, and a later fixed step spends it
 * on a jump.
 */
#include "tests/sandbox/PhysicsSandbox.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace sandbox {

using namespace platform;

namespace {
GameObject* solidBox(const char* name, Vec3 pos, Vec3 size, const char* tag, float bounciness) {
    GameObject* go = GameObject::create(name);
    go->setTag(tag);
    go->transform().setPosition(pos);
    auto* box = go->addComponent<BoxCollider>();
    box->setSize(size);
    box->material().bounciness = bounciness;
    return go;
}
}  // namespace

void PhysicsJumper::fixedUpdate() {
    sinceJump_ += Time::fixedDeltaTime();
    auto* rb = getComponent<Rigidbody>();
    // The timer also runs in the air: with interval 1, a landing 1.4 s after the last jump allows
    // the next one at once, while a landing after 0.6 s waits 0.4 s more.
    if (!rb || !grounded_ || sinceJump_ < interval) return;
    rb->addForce({0, jumpSpeed, 0}, ForceMode::VelocityChange);
    grounded_ = false;
    sinceJump_ = 0;
    ++jumps;
}

void PhysicsJumper::onCollisionEnter(const Collision& c) {
    // In this scene only the floor has the tag, so bumping the net, a wall or the ball does not
    // allow a jump.
    if (c.gameObject->compareTag("Ground")) grounded_ = true;
}

PhysicsSandbox buildPhysicsSandbox(Engine& engine) {
    BuildScope scope;
    PhysicsSandbox s;
    // Centre -0.5 and height 1 put the floor's top at y = 0, where the net, the walls and the
    // capsule begin.
    s.floor = solidBox("Floor", {0, -0.5f, 0}, {20, 1, 8}, "Ground", 0.6f);
    s.net = solidBox("Net", {0, 1.0f, 0}, {0.1f, 2.0f, 8}, "Net", 0.3f);
    s.walls.push_back(solidBox("WallLeft", {-10, 4, 0}, {0.2f, 8, 8}, "Wall", 0.9f));
    s.walls.push_back(solidBox("WallRight", {10, 4, 0}, {0.2f, 8, 8}, "Wall", 0.9f));
    s.walls.push_back(solidBox("WallBack", {0, 4, 4}, {20, 8, 0.2f}, "Wall", 0.9f));
    s.walls.push_back(solidBox("WallFront", {0, 4, -4}, {20, 8, 0.2f}, "Wall", 0.9f));

    s.ball = GameObject::create("Ball");
    s.ball->setTag("Ball");
    // Starts left of the zone, which spans x from -7 to -5, and heads right into it.
    s.ball->transform().setPosition({-8, 3, 0.3f});
    auto* ballShape = s.ball->addComponent<SphereCollider>();
    ballShape->setRadius(0.3f);
    ballShape->material().bounciness = 0.8f;
    auto* ballBody = s.ball->addComponent<Rigidbody>();
    ballBody->setMass(5);
    ballBody->setVelocity({6, 3, 0.4f});

    s.capsule = GameObject::create("Capsule");
    s.capsule->setTag("Player");
    s.capsule->transform().setPosition({4, 1, 0});
    auto* capShape = s.capsule->addComponent<CapsuleCollider>();
    capShape->setRadius(0.4f);
    capShape->setHeight(2);
    auto* capBody = s.capsule->addComponent<Rigidbody>();
    capBody->setMass(2);
    capBody->setDrag(1);
    // Without this a hit from the ball could topple the capsule.
    capBody->setConstraints(kFreezeRotation);
    s.capsule->addComponent<PhysicsJumper>();

    s.trigger = GameObject::create("Zone");
    s.trigger->setTag("Zone");
    s.trigger->transform().setPosition({-6, 3, 0});
    auto* zone = s.trigger->addComponent<BoxCollider>();
    zone->setSize({2, 6, 8});
    zone->setTrigger(true);
    s.trigger->addComponent<TriggerCounter>();
    (void)engine;
    return s;
}

}  // namespace sandbox
