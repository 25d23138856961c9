/*
 * Holds a rigid body's settings, velocities and pending pushes, and keeps them within legal ranges
 * before the physics world uses them. Setters for mass, kinematic state and constraints also
 * notify the world while the body has one; the others just store their value. Forces and torques
 * are not applied here but summed per mode, to be turned into velocity during the world's step.
 * Enabling registers the body with the engine's world, and disabling or destroying it removes it.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
constexpr float kMinMass = 1e-7f;

float nonNegative(float v, const char* what) {
    // NaN fails this comparison too, so it ends up as 0 like a negative value.
    if (v >= 0) return v;
    Log::warning(strCat("Rigidbody ", what, " must not be negative (got ", v, "); using 0"));
    return 0;
}

/// Lock factors cleared on the frozen world axes.
Vec3 keepFree(Vec3 v, std::uint32_t c, std::uint32_t fx, std::uint32_t fy, std::uint32_t fz) {
    // The mask test binds tighter than the conditional: (3, 4, 5) with only the fy bit set in c
    // gives (3, 0, 5).
    return {c & fx ? 0.0f : v.x, c & fy ? 0.0f : v.y, c & fz ? 0.0f : v.z};
}
}  // namespace

void Rigidbody::setMass(float mass) {
    // Written as a negated >= so that NaN is also replaced by the minimum.
    if (!(mass >= kMinMass)) {
        Log::warning(strCat("Rigidbody mass must be positive (got ", mass, "); using ", kMinMass));
        mass = kMinMass;
    }
    mass_ = mass;
    if (world_) world_->rigidbodyChanged(*this);
}

void Rigidbody::setDrag(float drag) { drag_ = nonNegative(drag, "drag"); }
void Rigidbody::setAngularDrag(float drag) { angularDrag_ = nonNegative(drag, "angular drag"); }

void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = nonNegative(w, "max angular velocity"); }

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (world_) world_->rigidbodyChanged(*this);
}

void Rigidbody::setConstraints(std::uint32_t constraints) {
    // Bits outside kFreezeAll are dropped; the current velocities are then filtered so that no
    // speed survives on a newly frozen axis.
    constraints_ = constraints & kFreezeAll;
    velocity_ = keepFree(velocity_, constraints_, kFreezePositionX, kFreezePositionY, kFreezePositionZ);
    angularVelocity_ = keepFree(angularVelocity_, constraints_, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ);
    if (world_) world_->rigidbodyChanged(*this);
}

void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = keepFree(v, constraints_, kFreezePositionX, kFreezePositionY, kFreezePositionZ);
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = keepFree(w, constraints_, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ);
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: acceleration_ += f; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: velocityChange_ += f; break;
    }
}

// The rotation is taken at the time of the call, so turning the body afterwards does not redirect
// the stored force.
void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: angularAcceleration_ += t; break;
        case ForceMode::Impulse: torqueImpulse_ += t; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
}

void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) { addTorque(rotation() * t, mode); }

// Force fades linearly to nothing at the radius: force 100, radius 10 and distance 4 give 60. A
// zero or negative radius means full force at any distance.
void Rigidbody::addExplosionForce(float force, Vec3 point, float radius, ForceMode mode) {
    const Vec3 offset = position() - point;
    const float dist = offset.magnitude();
    float falloff = 1;
    if (radius > 0) {
        if (dist >= radius) return;
        falloff = 1 - dist / radius;
    }
    // At the very centre there is no direction to normalise, so the push goes up instead of
    // dividing by zero.
    const Vec3 dir = dist > 1e-6f ? offset / dist : Vec3::up();
    addForce(dir * (force * falloff), mode);
}

void Rigidbody::onEnable() { gameObject().engine().service<PhysicsWorld>().addRigidbody(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->removeRigidbody(*this);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->removeRigidbody(*this);
}

}  // namespace platform
