// Collision shapes on game objects: sphere, capsule (along Y) and box, each with a centre offset,
// a trigger flag and a surface material. A collider on an object with a Rigidbody moves with that
// body; one without is a static obstacle that still follows its Transform when game code moves it.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;
struct PhysicsBody;

/// How two surfaces' values are combined. When the two sides differ, the later one in this list
/// wins (average < minimum < multiply < maximum).
enum class PhysicsCombine { Average, Minimum, Multiply, Maximum };

/// Surface behaviour of a collider. Changes take effect on the next contact.
struct PhysicsMaterial {
    float bounciness = 0;  ///< 0: no bounce, 1: no energy lost
    float friction = 0.6f;
    PhysicsCombine bounceCombine = PhysicsCombine::Average;
    PhysicsCombine frictionCombine = PhysicsCombine::Average;

    static float combine(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB);
};

struct ContactPoint {
    Vec3 point;            ///< world position of the contact
    Vec3 normal;           ///< unit normal pointing from the other collider towards this one
    float separation = 0;  ///< negative while the shapes overlap
};

/// What a component hears in onCollisionEnter. Everything in it is valid only during the call.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    Rigidbody* rigidbody = nullptr;    ///< the other collider's body, or nullptr for a static one
    GameObject* gameObject = nullptr;  ///< the other collider's object (its tag: gameObject->tag())
    Transform* transform = nullptr;
    /// Velocity of the other side minus this side's, as they met (before the step resolved it).
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;  ///< at least one
};

class Collider : public Component {
public:
    enum class Shape { Sphere, Capsule, Box };
    virtual Shape shape() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape from the object's origin, in the object's local axes.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    /// This collider's material; edit it in place (collider.material().bounciness = 1).
    PhysicsMaterial& material() { return *material_; }
    const PhysicsMaterial& material() const { return *material_; }
    /// Shares one material between colliders; nullptr gives this collider a fresh default one.
    void setSharedMaterial(std::shared_ptr<PhysicsMaterial> material);
    const std::shared_ptr<PhysicsMaterial>& sharedMaterial() const { return material_; }

    /// The layers (bits, as in query layer masks) whose colliders this one meets; all by default.
    /// A pair is tested only when each side's object layer is in the other's mask, so a trigger
    /// volume can meet only what its handlers react to. Queries do not look at it.
    int collisionMask() const { return collisionMask_; }
    void setCollisionMask(int layers);

    /// The Rigidbody this collider moves with (on this object or an ancestor), or nullptr.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    ~Collider() override;

protected:
    /// Shape parameters changed: the body is rebuilt before the next step.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    bool isTrigger_ = false;
    int collisionMask_ = -1;
    Vec3 center_{};
    std::shared_ptr<PhysicsMaterial> material_ = std::make_shared<PhysicsMaterial>();
    PhysicsWorld* world_ = nullptr;  // set while registered
    PhysicsBody* body_ = nullptr;    // the Bullet object this collider is part of
    int childIndex_ = 0;             // index in a compound body
};

class SphereCollider : public Collider {
public:
    Shape shape() const override { return Shape::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    float radius_ = 0.5f;
};

/// A capsule standing along the object's Y axis; `height` includes both end caps.
class CapsuleCollider : public Collider {
public:
    Shape shape() const override { return Shape::Capsule; }
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

class BoxCollider : public Collider {
public:
    Shape shape() const override { return Shape::Box; }
    /// Full edge lengths in local units.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace platform
