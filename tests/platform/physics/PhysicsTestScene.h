// Small builders and a contact recorder shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

using namespace platform;

/// Writes down every contact event its object hears, as "hit:<tag>", "enter:<tag>", "exit:<tag>".
struct Recorder : Component {
    std::vector<std::string> events;
    // Only the latest collision is kept: each new one overwrites all three, while trigger events
    // leave them alone.
    Vec3 lastNormal, lastRelativeVelocity, lastPoint;
    void onCollisionEnter(const Collision& c) override {
        events.push_back("hit:" + c.gameObject->tag());
        // Only the first contact is read; at() throws if the list is empty instead of reading past
        // its end.
        lastNormal = c.contacts.at(0).normal;
        lastPoint = c.contacts.at(0).point;
        lastRelativeVelocity = c.relativeVelocity;
    }
    void onTriggerEnter(Collider& o) override { events.push_back("enter:" + o.gameObject().tag()); }
    void onTriggerExit(Collider& o) override { events.push_back("exit:" + o.gameObject().tag()); }
};

inline GameObject* object(const char* name, Vec3 pos, const char* tag = "Untagged") {
    GameObject* go = GameObject::create(name);
    go->transform().setPosition(pos);
    go->setTag(tag);
    return go;
}

// The position is set before any component is added. Only the body is returned, so tests reach the
// collider through getComponent.
inline Rigidbody* ball(Vec3 pos, float radius = 0.25f, const char* tag = "Ball", float mass = 1) {
    GameObject* go = object("ball", pos, tag);
    go->addComponent<SphereCollider>()->setRadius(radius);
    auto* rb = go->addComponent<Rigidbody>();
    rb->setMass(mass);
    return rb;
}

// No Rigidbody is added, so this is a static obstacle or zone. The size is in full edge lengths.
inline BoxCollider* box(Vec3 pos, Vec3 size, const char* tag = "Untagged", bool trigger = false) {
    GameObject* go = object("box", pos, tag);
    auto* b = go->addComponent<BoxCollider>();
    b->setSize(size);
    b->setTrigger(trigger);
    return b;
}

// Each frame is fed exactly one fixed delta, so n counts physics steps: at 0.02 s each, 50 steps
// make one second.
inline void steps(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(Clock::kFixedDelta);
}

}  // namespace physics_test
