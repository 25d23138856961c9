/*
 * Holds the settings of collision shapes and reports changes to the physics world a collider is
 * registered with. Enabling registers it, disabling or destruction takes it out, and world_ is
 * null outside that span, so the setters also work on a collider that has no world yet.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
// Ranks the modes, so combine gives the same answer whichever side comes first.
int priority(PhysicsCombine m) {
    switch (m) {
        case PhysicsCombine::Average: return 0;
        case PhysicsCombine::Minimum: return 1;
        case PhysicsCombine::Multiply: return 2;
        case PhysicsCombine::Maximum: return 3;
    }
    return 0;
}

// NaN fails the comparison as well, so it is stored as 0 with a warning.
float positiveSize(float v, const char* what) {
    if (v >= 0) return v;
    Log::warning(strCat("Collider ", what, " must not be negative (got ", v, "); using 0"));
    return 0;
}
}  // namespace

float PhysicsMaterial::combine(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB) {
    // Bounciness 1 with Average against 0 with Maximum: Maximum ranks higher, so the result is 1
    // and not 0.5.
    const PhysicsCombine mode = priority(modeA) >= priority(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicsCombine::Average: return (a + b) * 0.5f;
        case PhysicsCombine::Minimum: return std::min(a, b);
        case PhysicsCombine::Multiply: return a * b;
        case PhysicsCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

void Collider::setTrigger(bool trigger) {
    // Returns early because a report makes the world rebuild the body.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCollisionMask(int layers) {
    if (layers == collisionMask_) return;
    collisionMask_ = layers;
    shapeChanged();
}

void Collider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::setSharedMaterial(std::shared_ptr<PhysicsMaterial> material) {
    material_ = material ? std::move(material) : std::make_shared<PhysicsMaterial>();
}

// Walks upwards from the collider's own object and takes the nearest Rigidbody that is registered
// with a world; others are passed over.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb->world_) return rb;
    return nullptr;
}

void Collider::onEnable() { gameObject().engine().service<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

// removeCollider clears world_, so this does nothing if onDisable has already run.
Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this);
}

void SphereCollider::setRadius(float radius) {
    radius_ = positiveSize(radius, "radius");
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = positiveSize(radius, "radius");
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = positiveSize(height, "height");
    shapeChanged();
}

void BoxCollider::setSize(Vec3 size) {
    size_ = {positiveSize(size.x, "size"), positiveSize(size.y, "size"), positiveSize(size.z, "size")};
    shapeChanged();
}

}  // namespace platform
