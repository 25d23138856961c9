// A small physics scene for tests, benchmarks and pictures (not game code): a floor, a net across
// the middle, four walls round the floor (colliders only), a bouncing ball, a capsule that jumps, and a trigger box
// that counts what passes through it. Built into the current engine's active scene.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sandbox {

/// Counts trigger entries and exits on its object.
class TriggerCounter : public platform::Component {
public:
    int enters = 0;
    int exits = 0;
    void onTriggerEnter(platform::Collider&) override { ++enters; }
    void onTriggerExit(platform::Collider&) override { ++exits; }
};

/// Jumps straight up with `jumpSpeed` every `interval` seconds while standing on something.
class PhysicsJumper : public platform::Component {
public:
    float jumpSpeed = 7;
    float interval = 1.0f;
    int jumps = 0;
    void fixedUpdate() override;
    void onCollisionEnter(const platform::Collision& c) override;

private:
    float sinceJump_ = 0;
    bool grounded_ = false;
};

struct PhysicsSandbox {
    platform::GameObject* floor = nullptr;
    platform::GameObject* net = nullptr;
    std::vector<platform::GameObject*> walls;  // left and right ends (x = ±10), back and front (z = ±4)
    platform::GameObject* ball = nullptr;      // tag "Ball", bouncy sphere of radius 0.3
    platform::GameObject* capsule = nullptr;   // tag "Player", upright capsule with a PhysicsJumper
    platform::GameObject* trigger = nullptr;   // tag "Zone", trigger box with a TriggerCounter
    platform::Rigidbody* ballBody() const { return ball->getComponent<platform::Rigidbody>(); }
    platform::Rigidbody* capsuleBody() const { return capsule->getComponent<platform::Rigidbody>(); }
};

/// Builds the scene; the ball starts moving at once.
PhysicsSandbox buildPhysicsSandbox(platform::Engine& engine);

}  // namespace sandbox
