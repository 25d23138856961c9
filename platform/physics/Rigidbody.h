// A simulated body. Forces accumulate between steps and are applied by the next physics step.
// Drag is applied by us each step as v *= (1 - drag * dt), clamped at 0, so heavily damped
// characters behave the same at any mass.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;
struct PhysicsBody;

enum class ForceMode {
    Force,           ///< continuous, mass-dependent: dv = F / m * dt
    Acceleration,    ///< continuous, ignores mass:   dv = F * dt
    Impulse,         ///< instant, mass-dependent:    dv = F / m
    VelocityChange,  ///< instant, ignores mass:      dv = F
};

/// Axis locks in world axes; combine with |.
enum RigidbodyConstraints : std::uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    /// Must be positive; a smaller value is logged and raised to a tiny positive mass.
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use) { useGravity_ = use; }
    /// A kinematic body follows its Transform, pushes others and ignores forces.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    std::uint32_t constraints() const { return constraints_; }
    void setConstraints(std::uint32_t constraints);

    /// World-space velocity in units per second.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v);
    /// World-space angular velocity in radians per second.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 w);
    /// Spin is capped at this many radians per second after each step (default 7, as the phone
    /// engine the game was tuned on does; a hard pass adds far more spin than that).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);

    Vec3 position() const;
    Quat rotation() const;

    /// A force in world axes.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// A force in the body's own axes (rotated by its current rotation).
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// A push away from `position`: along the line from the point to the body's centre, full
    /// `force` at the point and falling linearly to 0 at `radius`; nothing at or beyond it. A
    /// body exactly at the point is pushed straight up. A radius of 0 or less pushes with full
    /// force at any distance.
    void addExplosionForce(float force, Vec3 position, float radius, ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    friend class Collider;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    std::uint32_t constraints_ = kConstraintsNone;
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    // Waiting for the next step.
    Vec3 force_{}, acceleration_{}, impulse_{}, velocityChange_{};
    Vec3 torque_{}, angularAcceleration_{}, torqueImpulse_{}, angularVelocityChange_{};
    PhysicsWorld* world_ = nullptr;
    PhysicsBody* body_ = nullptr;
};

}  // namespace platform
