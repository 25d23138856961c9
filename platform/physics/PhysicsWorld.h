// The physics world of one engine: a Bullet dynamics world stepped once per fixed step (0.02 s of
// game time) in the PhysicsStep phase, after the components' fixedUpdate. Each step:
//   1. bodies whose colliders or settings changed are rebuilt; objects moved by game code are
//      teleported, kinematic bodies and statics follow their Transforms;
//   2. pending forces, gravity and drag update the velocities;
//   3. Bullet resolves contacts and moves the bodies;
//   4. body poses are written back to the Transforms;
//   5. collision enter and trigger enter / exit are handed to every component of both objects
//      (and of the object holding the Rigidbody, when the collider sits on a child), once per
//      new or ended contact pair, in a fixed order.
// The same scene fed the same inputs gives bit-identical results.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Engine;
class GameObject;
class Rigidbody;
struct PhysicsWorldImpl;

inline constexpr int kAllLayers = -1;

/// Whether scene queries see trigger colliders.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Vec3 point;          ///< where the cast sphere touched the collider
    Vec3 normal;         ///< surface normal at the hit, facing the caster
    float distance = 0;  ///< how far the sphere's centre travelled
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World gravity, default (0, -9.81, 0); bodies with useGravity off ignore it.
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    /// One fixed step; the engine's PhysicsStep hook calls it.
    void step();
    /// Fixed steps run so far.
    std::uint64_t stepCount() const;
    /// At the next step, once the scene's changes are in, Bullet's own bookkeeping (its
    /// broadphase tree and proxy ids, pairs, contact manifolds, solver) starts afresh with every
    /// body added again in creation order: what follows depends on the scene from here only, not
    /// on how long it ran before (a match played back from its start gives the same match).
    void settleBeforeNextStep();

    /// Colliders whose shape touches or lies inside the sphere, on layers in `layerMask`,
    /// ordered by creation.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    /// Sweeps a sphere from `origin` along `direction` up to `maxDistance`; true with the first
    /// collider it touches. Colliders the sphere already overlaps at the start are not reported.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Collide);

    // Called by the components themselves.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb);
    void rigidbodyChanged(Rigidbody& rb);

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

/// Shortcuts to the current engine's physics world.
namespace Physics {
Vec3 gravity();
void setGravity(Vec3 gravity);
std::vector<Collider*> overlapSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
                QueryTriggers triggers = QueryTriggers::Collide);
}  // namespace Physics

}  // namespace platform
