/*
 * Runs a Bullet simulation for the scene's colliders and Rigidbodies and answers overlap and sweep
 * queries from the same Bullet world. Registering or changing a part marks its object dirty;
 * syncScene, run early in a step and before a query, rebuilds the bodies of such objects. A step
 * then integrates velocities itself, lets Bullet move the bodies in one or more sub-steps while
 * touches gather, writes the results back to the scene, and last compares the touching pairs with
 * those of the step before to send enter and exit calls. Bullet's callbacks find a PhysicsBody
 * through its object's user pointer.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
// A contact point counts as touching within this gap, like a contact offset.
constexpr float kTouchSlop = 0.01f;
// Shapes never shrink below this half extent, so a zero-sized collider still has a body.
constexpr float kMinExtent = 1e-4f;
// Sweeps asked for "forever" stop here.
constexpr float kMaxCastDistance = 1e5f;
// A fast body moves at most its own smallest half extent per sub-step, so it always meets a wall
// on its way and bounces the way its material says; beyond this many sub-steps Bullet's swept
// sphere stops it instead.
constexpr int kMaxSubSteps = 8;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform pose(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }
Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

/// One Bullet object: a Rigidbody with the solid colliders of its object, or a single collider
/// (static, a trigger, or a collider riding along with a Rigidbody higher up).
struct PhysicsBody {
    enum class Kind { Dynamic, Kinematic, Static };
    Kind kind = Kind::Static;
    bool trigger = false;
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;  // the Rigidbody this object simulates
    Rigidbody* owner = nullptr;      // the Rigidbody the colliders move with: no contacts inside it
    // In a compound body the order here is the order of its child shapes, so a child index from
    // Bullet picks the collider directly.
    std::vector<Collider*> colliders;
    // Owns the parts and, for a compound, the compound itself as the last entry; Bullet keeps only
    // plain pointers to them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCollisionShape* shape = nullptr;
    // Set for kinematic Rigidbodies only, and step and syncScene test it to tell them from dynamic
    // ones.
    std::unique_ptr<btDefaultMotionState> motion;
    // Declared after shapes and motion so that it is destroyed first, while what it points to
    // still exists.
    std::unique_ptr<btCollisionObject> co;
    Vec3 offset{};  // a single collider's centre, scaled, in local axes
    Vec3 scale{1, 1, 1};
    int layer = 0;  // the object's layer when built (Bullet's group is its bit)
    // The Transform's version when its pose was last taken over; a different version means the
    // pose has changed since.
    std::uint64_t poseVersion = 0;
    // The pose and velocity of a dynamic body just before Bullet moves it: writeBack restores
    // locked axes from the pose, and contactVelocity reports the velocity.
    Vec3 prePosition{};
    Quat preRotation{};
    Vec3 preVelocity{};
    float extent = 0;                        // smallest half extent of a moving body's shape
    btTransform kinematicFrom, kinematicTo;  // a kinematic body's move over this step

    // The cast holds because buildRigidbody, which sets rigidbody, also stores a btRigidBody,
    // while buildStandalone leaves rigidbody null and stores a plain btCollisionObject.
    btRigidBody* rb() const { return rigidbody ? static_cast<btRigidBody*>(co.get()) : nullptr; }
    // The index counts only in a body with several colliders; with one collider, or an index out
    // of range such as -1, the first collider is the answer. Null is returned only for a body that
    // has no colliders.
    Collider* colliderAt(int index) const {
        if (colliders.empty()) return nullptr;
        if (colliders.size() > 1 && index >= 0 && index < static_cast<int>(colliders.size()))
            return colliders[static_cast<std::size_t>(index)];
        return colliders.front();
    }
};

namespace {
// A query's temporary probe has no user pointer set, so it gives null here, as a null object does.
PhysicsBody* bodyOf(const btCollisionObject* co) {
    return co ? static_cast<PhysicsBody*>(co->getUserPointer()) : nullptr;
}

// The material is read through the collider at contact time, so an edit to it needs no rebuild. In
// a body with several colliders the first one's material stands for all parts.
const PhysicsMaterial* materialOf(const btCollisionObject* co) {
    const PhysicsBody* b = bodyOf(co);
    return b && !b->colliders.empty() ? &b->colliders.front()->material() : nullptr;
}

btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial* ma = materialOf(a);
    const PhysicsMaterial* mb = materialOf(b);
    if (!ma || !mb) return a->getRestitution() * b->getRestitution();
    return PhysicsMaterial::combine(ma->bounciness, ma->bounceCombine, mb->bounciness, mb->bounceCombine);
}

btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial* ma = materialOf(a);
    const PhysicsMaterial* mb = materialOf(b);
    if (!ma || !mb) return a->getFriction() * b->getFriction();
    return PhysicsMaterial::combine(ma->friction, ma->frictionCombine, mb->friction, mb->frictionCombine);
}

// Decides by kind, whatever the layers say. A dynamic body may meet anything outside its own body;
// two statics never meet, so a static trigger does not notice a static wall; a trigger riding on a
// Rigidbody does.
bool pairAllowed(const PhysicsBody& a, const PhysicsBody& b) {
    if (a.owner && a.owner == b.owner) return false;  // parts of one body never touch each other
    using K = PhysicsBody::Kind;
    if (a.kind == K::Dynamic || b.kind == K::Dynamic) return true;
    if (a.kind == K::Static && b.kind == K::Static) return false;
    return a.trigger || b.trigger;  // kinematic against kinematic or static: only for triggers
}

// Bullet's groups and masks first (each side's layer in the other's collision mask), then what
// groups cannot say: parts of one body, statics, kinematic pairs with no trigger.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree. A body on layer 2 has group 4; against a mask of 3 that
        // gives 4 & 3 = 0, and the pair is refused even if the first body's own mask takes the
        // other side.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const PhysicsBody* a = bodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsBody* b = bodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return pairAllowed(*a, *b);
    }
};

// Layer 3 gives 8. A layer outside 0 to 31 has no bit of its own and gets all of them, so any
// non-zero mask takes it. The shift is unsigned because layer 31 reaches the sign bit.
int groupOf(int layer) { return layer >= 0 && layer <= 31 ? static_cast<int>(1u << layer) : -1; }

bool queryAccepts(const PhysicsBody* b, int layerMask, QueryTriggers triggers) {
    if (!b || b->colliders.empty()) return false;
    if (triggers == QueryTriggers::Ignore && b->trigger) return false;
    // Reads the object's present layer, not the one stored when the body was built. A layer
    // outside 0 to 31 is never found, even with a mask of all layers.
    const int layer = b->object->layer();
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

/// Bullet's contact pools sized for a court of a few dozen bodies rather than its default 4096 of
/// each, which it writes through on creation (about 4 MB resident in every process). A court
/// that needs more takes them from the heap, as Bullet does once a pool runs out.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

/// The dispatcher, knowing its world: trigger pairs are only tested for overlap (no contact
/// points, no penetration depth), everything else goes Bullet's way.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsWorldImpl* impl = nullptr;
};
}  // namespace

struct PhysicsWorldImpl {
    // What is remembered of a touch until the next step. The colliders are held by Ref because
    // either may be destroyed in between, and trigger is stored because a destroyed collider can
    // no longer be asked.
    struct Pair {
        Ref<Collider> a, b;  // a has the lower instance id
        bool trigger = false;
    };
    // Lives within one step, from the sub-steps to contacts, and is used up before the handlers
    // run; that is why plain pointers are enough here.
    struct Touch {
        Collider* a = nullptr;
        Collider* b = nullptr;
        PhysicsBody* bodyA = nullptr;
        PhysicsBody* bodyB = nullptr;
        Vec3 point;
        Vec3 normalTowardsA;
        float separation = 0;
    };

    Engine& engine;
    Vec3 gravity{0, -9.81f, 0};
    // Bullet's world keeps pointers to the configuration, dispatcher, broadphase and solver, so
    // these are declared before it: they are built earlier and destroyed later.
    btDefaultCollisionConfiguration config{poolSizes()};
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> rigidbodies;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // creation order is Bullet's order
    // May name an object several times, or one destroyed since; syncScene skips both cases.
    std::vector<Ref<GameObject>> dirty;
    std::vector<std::pair<PairKey, Pair>> pairs;  // touching after the last step, by key
    // One step's scratch, kept so a step allocates nothing once warmed up.
    std::vector<std::pair<PairKey, Touch>> touches;
    // Filled in key order by contacts and then swapped with pairs, so both lists can be searched
    // with lower_bound.
    std::vector<std::pair<PairKey, Pair>> now;
    std::vector<Ref<Component>> receivers;
    Engine::HookId hook = 0;
    std::uint64_t steps = 0;
    bool settlePending = false;
    PhysicsWorld* self = nullptr;

    explicit PhysicsWorldImpl(Engine& e) : engine(e) {
        // Bullet keeps these two callbacks in globals shared by all worlds of the process. That
        // works because they find the materials through the bodies' user pointers and need no
        // world.
        gCalculateCombinedRestitutionCallback = &combinedRestitution;
        gCalculateCombinedFrictionCallback = &combinedFriction;
        world.setGravity(btVector3(0, 0, 0));  // we integrate gravity ourselves, per body
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.getDispatchInfo().m_useContinuous = true;
        // Statics sleep and have their bounds updated when they move, not every sub-step.
        world.setForceUpdateAllAabbs(false);
        // nearCallback is a static function and reaches this object only through impl.
        dispatcher.impl = this;
        dispatcher.setNearCallback(&nearCallback);
    }

    // The bodies have to leave the Bullet world while it still exists, before the members are
    // destroyed. Taking the last one each time means that erasing shifts nothing.
    ~PhysicsWorldImpl() {
        while (!bodies.empty()) destroyBody(bodies.back().get());
        // Colliders and Rigidbodies are not owned here and can outlive the world, so their
        // pointers to it are cleared.
        for (Collider* c : colliders) c->world_ = nullptr;
        for (Rigidbody* rb : rigidbodies) rb->world_ = nullptr;
    }

    // ---- building bodies -------------------------------------------------------------------

    void markDirty(GameObject& go) { dirty.emplace_back(&go); }
    // Colliders further down may ride with a Rigidbody on this object, so their bodies depend on
    // it: adding one turns a child's static body into a kinematic one with an owner.
    void markDirtyTree(GameObject& go) {
        markDirty(go);
        for (Transform* child : go.transform().children()) markDirtyTree(child->gameObject());
    }

    // Takes the object out of Bullet before freeing it, and clears back pointers only where they
    // still lead to this body. b is gone on return; its colliders stay registered and have no body
    // until their object is rebuilt.
    void destroyBody(PhysicsBody* b) {
        if (btRigidBody* r = b->rb()) world.removeRigidBody(r);
        else world.removeCollisionObject(b->co.get());
        for (Collider* c : b->colliders)
            if (c->body_ == b) c->body_ = nullptr;
        if (b->rigidbody && b->rigidbody->body_ == b) b->rigidbody->body_ = nullptr;
        auto it = std::find_if(bodies.begin(), bodies.end(), [b](auto& p) { return p.get() == b; });
        if (it != bodies.end()) bodies.erase(it);
    }

    // The scale is worked into the dimensions, so a changed scale calls for a new shape. Absolute
    // values give a mirrored (negative) scale the same size as a positive one.
    std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Vec3 scale) {
        const Vec3 s = absolute(scale);
        switch (c.shape()) {
            case Collider::Shape::Sphere: {
                // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under the
                // scale (1, 3, 2) becomes 1.5.
                const float r = static_cast<const SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z});
                return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
            }
            case Collider::Shape::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                const float r = std::max(cap.radius() * std::max(s.x, s.z), kMinExtent);
                const float h = cap.height() * s.y;
                // Bullet takes the distance between the centres of the two caps: height 2 with
                // radius 0.5 leaves 1. A height below two radii is held at 0, which leaves a ball
                // of that radius.
                return std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
            }
            case Collider::Shape::Box: {
                const Vec3 size = platform::scale(static_cast<const BoxCollider&>(c).size(), s);
                const btVector3 half(std::max(size.x * 0.5f, kMinExtent), std::max(size.y * 0.5f, kMinExtent),
                                     std::max(size.z * 0.5f, kMinExtent));
                auto box = std::make_unique<btBoxShape>(half);
                const float minHalf = std::min({half.x(), half.y(), half.z()});
                // The margin may take up at most half of the thinnest half extent: a half extent
                // of 0.02 allows 0.01.
                if (box->getMargin() > minHalf * 0.5f) box->setMargin(minHalf * 0.5f);
                return box;
            }
        }
        return std::make_unique<btSphereShape>(kMinExtent);
    }

    // The offset is scaled already, so it is only turned and moved. A centre of (1, 0, 0) under
    // scale 2 is stored as (2, 0, 0); an unturned object at x = 5 then has its shape at x = 7.
    btTransform standalonePose(const PhysicsBody& b) const {
        const Transform& t = b.object->transform();
        const Quat q = t.rotation();
        return pose(t.position() + q * b.offset, q);
    }

    static bool registered(const Collider* c, const PhysicsWorld* w) { return c->world_ == w; }

    // A Rigidbody that is not registered with this world counts as absent.
    Rigidbody* rigidbodyOn(GameObject& go) const {
        for (auto* rb : go.getComponents<Rigidbody>())
            if (rb->world_ == self) return rb;
        return nullptr;
    }

    // Rebuilds all bodies of one object from nothing. With a Rigidbody, its solid colliders join
    // into one body; triggers, and colliders on an object without a Rigidbody, get one each, owned
    // by the Rigidbody here or the nearest one above.
    void buildObject(GameObject& go) {
        // destroyBody shortens the list while it is walked, so the walk goes backwards and checks
        // i again before using it.
        for (std::size_t i = bodies.size(); i-- > 0;)
            if (i < bodies.size() && bodies[i]->object == &go) destroyBody(bodies[i].get());
        // The old bodies are gone by this point, so a destroyed or inactive object ends up with
        // none.
        if (!go.alive() || !go.activeInHierarchy()) return;
        Rigidbody* rb = rigidbodyOn(go);
        std::vector<Collider*> solid, rest;
        for (auto* c : go.getComponents<Collider>()) {
            if (!registered(c, self)) continue;
            (rb && !c->isTrigger() ? solid : rest).push_back(c);
        }
        if (rb) buildRigidbody(go, *rb, solid);
        Rigidbody* owner = rb;
        if (!owner)
            for (Transform* t = go.transform().parent(); t && !owner; t = t->parent())
                owner = rigidbodyOn(t->gameObject());
        for (Collider* c : rest) buildStandalone(go, *c, owner);
    }

    // The list holds pointers to the bodies, so this reference stays good while the list grows;
    // Bullet keeps the same address as user pointer. Scale, pose version and layer are noted for
    // syncScene to compare later.
    PhysicsBody& newBody(GameObject& go) {
        bodies.push_back(std::make_unique<PhysicsBody>());
        PhysicsBody& b = *bodies.back();
        b.object = &go;
        b.scale = go.transform().lossyScale();
        b.poseVersion = go.transform().poseVersion();
        b.layer = go.layer();
        return b;
    }

    // A Bullet object has one mask for all its parts, so theirs are joined: 2 and 4 give 6, and
    // the whole body is tested against either layer. Without colliders the mask is -1, which is
    // every layer.
    static int maskOf(const std::vector<Collider*>& colliders) {
        if (colliders.empty()) return -1;
        int mask = 0;
        for (const Collider* c : colliders) mask |= c->collisionMask();
        return mask;
    }

    void buildRigidbody(GameObject& go, Rigidbody& rb, const std::vector<Collider*>& solid) {
        PhysicsBody& b = newBody(go);
        b.rigidbody = &rb;
        b.owner = &rb;
        b.kind = rb.isKinematic() ? PhysicsBody::Kind::Kinematic : PhysicsBody::Kind::Dynamic;
        b.colliders = solid;
        btCollisionShape* inertiaShape = nullptr;
        // An empty shape lets a Rigidbody without solid colliders move all the same. A single
        // collider at the origin is used directly; an offset or a second collider needs a
        // compound, whose children carry the offsets.
        if (solid.empty()) {
            b.shapes.push_back(std::make_unique<btEmptyShape>());
        } else if (solid.size() == 1 && solid[0]->center() == Vec3{}) {
            b.shapes.push_back(makeShape(*solid[0], b.scale));
            inertiaShape = b.shapes.back().get();
        } else {
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solid.size()));
            for (Collider* c : solid) {
                b.shapes.push_back(makeShape(*c, b.scale));
                btTransform local;
                local.setIdentity();
                local.setOrigin(toBt(platform::scale(c->center(), b.scale)));
                compound->addChildShape(local, b.shapes.back().get());
            }
            // With a compound the inertia comes from the first part alone, as if that part held
            // the whole mass.
            inertiaShape = b.shapes.front().get();
            b.shapes.push_back(std::move(compound));
        }
        b.shape = b.shapes.back().get();
        for (std::size_t i = 0; i < solid.size(); ++i) {
            solid[i]->body_ = &b;
            solid[i]->childIndex_ = static_cast<int>(i);
        }

        const Transform& t = go.transform();
        const btTransform start = pose(t.position(), t.rotation());
        const bool dynamic = b.kind == PhysicsBody::Kind::Dynamic;
        btVector3 inertia(0, 0, 0);
        // A solid ball has an inertia of 2/5 of mass times radius squared; for radius 0.5 that is
        // 0.4 * 0.25 = 0.1 per unit of mass. A kinematic body keeps zero inertia, to go with its
        // mass of 0.
        if (dynamic) {
            if (inertiaShape) inertiaShape->calculateLocalInertia(rb.mass(), inertia);
            else inertia = btVector3(1, 1, 1) * (0.1f * rb.mass());  // a solid ball of radius 0.5
        }
        // Bullet reads a kinematic body's pose from its motion state, which step sets before each
        // sub-step. A dynamic body has none: its pose is set on and read from the body itself.
        if (!dynamic) b.motion = std::make_unique<btDefaultMotionState>(start);
        b.kinematicFrom = b.kinematicTo = start;
        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? rb.mass() : 0.0f, b.motion.get(), b.shape, inertia);
        info.m_startWorldTransform = start;
        // Bullet's damping stays off because integrate applies the Rigidbody's drag; with both, a
        // body would be slowed twice.
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(start);
        body->setInterpolationWorldTransform(start);
        if (!dynamic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A sleeping body would not move with the velocity that integrate gives it, so this one
        // never goes to sleep.
        body->setActivationState(DISABLE_DEACTIVATION);
        const std::uint32_t c = rb.constraints();
        body->setLinearFactor(
            btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
        body->setAngularFactor(
            btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
        if (dynamic && !solid.empty()) {
            // Small fast bodies (the ball) sweep their motion so they never pass a thin wall.
            btVector3 lo, hi;
            b.shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            // Half extents of 0.15, 0.3 and 0.3 give 0.15. Bullet then sweeps the body once it
            // moves farther than that in one sub-step, using a sphere of radius 0.12. step divides
            // by the same extent to choose the number of sub-steps.
            b.extent = std::min({half.x(), half.y(), half.z()});
            body->setCcdMotionThreshold(b.extent);
            body->setCcdSweptSphereRadius(b.extent * 0.8f);
        }
        // A rebuild makes a new Bullet body, so the motion is carried over from the Rigidbody;
        // otherwise a changed collider would stop its object dead.
        body->setLinearVelocity(toBt(rb.velocity()));
        body->setAngularVelocity(toBt(rb.angularVelocity()));
        body->setUserPointer(&b);
        b.co = std::move(body);
        world.addRigidBody(static_cast<btRigidBody*>(b.co.get()), groupOf(b.layer), maskOf(solid));
        static_cast<btRigidBody*>(b.co.get())->setGravity(btVector3(0, 0, 0));
        rb.body_ = &b;
    }

    // Makes a body for one collider: kinematic when it rides with a Rigidbody, static otherwise.
    // It has no velocity of its own, so contactVelocity asks the owner's body.
    void buildStandalone(GameObject& go, Collider& c, Rigidbody* owner) {
        PhysicsBody& b = newBody(go);
        b.kind = owner ? PhysicsBody::Kind::Kinematic : PhysicsBody::Kind::Static;
        b.trigger = c.isTrigger();
        b.owner = owner;
        b.colliders = {&c};
        b.shapes.push_back(makeShape(c, b.scale));
        b.shape = b.shapes.back().get();
        b.offset = platform::scale(c.center(), b.scale);
        c.body_ = &b;
        c.childIndex_ = 0;
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(b.shape);
        int flags = co->getCollisionFlags();
        flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        co->setCollisionFlags(flags);
        co->setWorldTransform(standalonePose(b));
        // A sleeping static is left out when Bullet refreshes bounds; a riding collider stays
        // awake because its pose can change with its owner at any time.
        co->setActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        co->setUserPointer(&b);
        b.co = std::move(co);
        world.addCollisionObject(b.co.get(), groupOf(b.layer), c.collisionMask());
    }

    // ---- keeping Bullet in step with the scene ----------------------------------------------

    void settle() {
        settlePending = false;
        // The Bullet objects all come out before the resets, since the broadphase starts its trees
        // afresh only when they are empty. Taking them out also drops their cached contact pairs.
        for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
            if (btRigidBody* r = (*it)->rb()) world.removeRigidBody(r);
            else world.removeCollisionObject((*it)->co.get());
        }
        broadphase.resetPool(&dispatcher);
        solver.reset();
        for (auto& b : bodies) {
            if (btRigidBody* r = b->rb()) {
                world.addRigidBody(r, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
                r->setGravity(btVector3(0, 0, 0));
            } else {
                world.addCollisionObject(b->co.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            }
        }
    }

    /// Drops bodies of destroyed parts, rebuilds changed objects and follows moved Transforms.
    void syncScene() {
        // destroyBody removes entries during this loop, which is why it counts down and tests i
        // against the current size.
        for (std::size_t i = bodies.size(); i-- > 0;) {
            if (i >= bodies.size()) continue;
            PhysicsBody* b = bodies[i].get();
            bool dead = !b->object->alive() || (b->rigidbody && !b->rigidbody->alive());
            // One destroyed collider condemns the whole body. Its object is marked dirty, so the
            // loop further down rebuilds what is left of it in the same call.
            for (Collider* c : b->colliders) dead = dead || !c->alive();
            if (dead) {
                markDirty(*b->object);
                destroyBody(b);
                continue;
            }
            const Transform& t = b->object->transform();
            // The layer sits in Bullet's filter group and the scale in the shapes, so a change in
            // either means a rebuild. The scale is compared only when the pose version differs,
            // which spares the work for objects at rest.
            if (b->layer != b->object->layer() || (t.poseVersion() != b->poseVersion && t.lossyScale() != b->scale))
                markDirty(*b->object);
        }
        if (!dirty.empty()) {
            // The list is taken out before building, so an object marked during the loop waits for
            // the next call. Refs to destroyed objects read as null, and seen makes sure that an
            // object marked several times is built once.
            auto list = std::move(dirty);
            dirty.clear();
            std::vector<GameObject*> seen;
            for (auto& ref : list) {
                GameObject* go = ref.get();
                if (!go || std::find(seen.begin(), seen.end(), go) != seen.end()) continue;
                seen.push_back(go);
                buildObject(*go);
            }
        }
        for (auto& p : bodies) {
            PhysicsBody& b = *p;
            const Transform& t = b.object->transform();
            if (t.poseVersion() == b.poseVersion) continue;
            b.poseVersion = t.poseVersion();
            if (btRigidBody* r = b.rb()) {
                const btTransform tr = pose(t.position(), t.rotation());
                if (b.motion) {
                    b.kinematicTo = tr;  // reached over the step's sub-steps
                } else {
                    // A dynamic body moved by game code jumps to its new place. Both transforms
                    // are set so that Bullet does not go on with the old pose in its
                    // interpolation.
                    r->setWorldTransform(tr);
                    r->setInterpolationWorldTransform(tr);
                }
            } else {
                b.co->setWorldTransform(standalonePose(b));
                // Bullet's own refresh passes over sleeping objects, so without this call the
                // broadphase would still look for a moved static in its old place.
                if (b.kind == PhysicsBody::Kind::Static) world.updateSingleAabb(b.co.get());
            }
        }
    }

    // Turns what the Rigidbodies have gathered since the last step into velocities, once per step
    // and before the sub-steps. It runs after syncScene so that new bodies take part at once.
    void integrate(float dt) {
        for (auto& p : bodies) {
            PhysicsBody& b = *p;
            Rigidbody* rb = b.rigidbody;
            if (!rb) continue;
            btRigidBody* body = b.rb();
            if (b.kind == PhysicsBody::Kind::Dynamic) {
                const float invMass = 1.0f / rb->mass_;
                Vec3 v = rb->velocity_;
                if (rb->useGravity_) v += gravity * dt;
                // Force and acceleration act over time, impulse and velocity change at once. With
                // mass 2 and a step of 0.02 s, a force of 10 adds 10 / 2 * 0.02 = 0.1 to the
                // speed, while an impulse of 10 adds 5.
                v += (rb->force_ * invMass + rb->acceleration_) * dt + rb->impulse_ * invMass + rb->velocityChange_;
                // Drag 0.5 over 0.02 s leaves 0.99 of the velocity. The floor of 0 makes very
                // strong drag stop the body instead of turning it around.
                v *= std::max(0.0f, 1.0f - rb->drag_ * dt);
                // The inertia in world axes depends on the rotation, which syncScene may just have
                // changed, so it is worked out again before it is used.
                body->updateInertiaTensor();
                const btVector3 angularImpulse = toBt(rb->torque_ * dt + rb->torqueImpulse_);
                Vec3 w = rb->angularVelocity_ + fromBt(body->getInvInertiaTensorWorld() * angularImpulse) +
                         rb->angularAcceleration_ * dt + rb->angularVelocityChange_;
                w *= std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
                const float spin = w.magnitude();
                // Scales all three parts alike, which limits the speed of the turn and keeps its
                // axis.
                if (spin > rb->maxAngularVelocity_) w *= rb->maxAngularVelocity_ / spin;
                rb->setVelocity(v);  // clears frozen axes
                rb->setAngularVelocity(w);
                // Bullet gets the values read back from the Rigidbody, not v and w, so that frozen
                // axes go in as zero.
                body->setLinearVelocity(toBt(rb->velocity_));
                body->setAngularVelocity(toBt(rb->angularVelocity_));
                b.preVelocity = rb->velocity_;
                b.prePosition = b.object->transform().position();
                b.preRotation = b.object->transform().rotation();
            }
            // Cleared for kinematic bodies too; otherwise their forces would pile up and all act
            // in the step after the body turns dynamic.
            rb->force_ = rb->acceleration_ = rb->impulse_ = rb->velocityChange_ = Vec3{};
            rb->torque_ = rb->angularAcceleration_ = rb->torqueImpulse_ = rb->angularVelocityChange_ = Vec3{};
        }
    }

    // Copies Bullet's outcome for dynamic bodies to their Transforms and Rigidbodies. It runs once
    // after the last sub-step, so game code never sees a pose from between sub-steps.
    void writeBack() {
        for (auto& p : bodies) {
            PhysicsBody& b = *p;
            if (b.kind != PhysicsBody::Kind::Dynamic || !b.rigidbody) continue;
            Rigidbody& rb = *b.rigidbody;
            btRigidBody* body = b.rb();
            Vec3 pos = fromBt(body->getWorldTransform().getOrigin());
            Quat rot = fromBt(body->getWorldTransform().getRotation());
            const std::uint32_t c = rb.constraints_;
            if (c) {
                // Locked axes stay exactly where they were, whatever the solver's rounding did.
                if (c & kFreezePositionX) pos.x = b.prePosition.x;
                if (c & kFreezePositionY) pos.y = b.prePosition.y;
                if (c & kFreezePositionZ) pos.z = b.prePosition.z;
                // The rotation is put back only when all three axes are frozen; with one or two
                // frozen, the angular factor set in buildRigidbody does the work alone.
                if ((c & kFreezeRotation) == kFreezeRotation) rot = b.preRotation;
                btTransform fixed = pose(pos, rot);
                body->setWorldTransform(fixed);
                body->setInterpolationWorldTransform(fixed);
            }
            Transform& t = b.object->transform();
            t.setPositionAndRotation(pos, rot);
            // Takes note of the version this write has just produced; without it syncScene would
            // treat the body's own movement as a move by game code.
            b.poseVersion = t.poseVersion();
            rb.setVelocity(fromBt(body->getLinearVelocity()));
            Vec3 w = fromBt(body->getAngularVelocity());
            const float spin = w.magnitude();
            // The limit is applied again because contacts can add spin after integrate. Bullet's
            // copy is corrected as well, so the two do not drift apart.
            if (spin > rb.maxAngularVelocity_) {
                w *= rb.maxAngularVelocity_ / spin;
                body->setAngularVelocity(toBt(w));
            }
            rb.setAngularVelocity(w);
        }
    }

    // The velocity a body came in with. A dynamic body answers with the value from before the
    // sub-steps, since the solver has already changed the present one; a riding collider answers
    // for its owner, and a static one with zero.
    Vec3 contactVelocity(const PhysicsBody* b) const {
        if (!b) return {};
        if (b->rigidbody) {
            if (b->kind == PhysicsBody::Kind::Dynamic) return b->preVelocity;
            return fromBt(b->rb()->getLinearVelocity());
        }
        if (b->owner && b->owner->body_) return contactVelocity(b->owner->body_);
        return {};
    }

    // ---- contact events ---------------------------------------------------------------------

    /// Keeps the closest touch of each pair; a pair seen in any sub-step counts for the step.
    void addTouch(const Touch& t) {
        // The ids are in ascending order thanks to ordered, so a pair has one key whichever way
        // round Bullet reports it. If it is held with separation 0.005 and a later sub-step finds
        // -0.02, the later touch replaces it.
        const PairKey key{t.a->instanceId(), t.b->instanceId()};
        for (auto& [k, held] : touches)
            if (k == key) {
                if (t.separation < held.separation) held = t;
                return;
            }
        touches.emplace_back(key, t);
    }

    // Puts the collider with the lower instance id first. n0 points towards c0, so it is negated
    // when c0 becomes the second side: (0, 1, 0) turns into (0, -1, 0).
    static Touch ordered(Collider* c0, Collider* c1, PhysicsBody* b0, PhysicsBody* b1, Vec3 point, Vec3 n0,
                         float separation) {
        Touch t;
        t.point = point;
        t.separation = separation;
        if (c0->instanceId() < c1->instanceId()) {
            t.a = c0, t.b = c1, t.bodyA = b0, t.bodyB = b1, t.normalTowardsA = n0;
        } else {
            t.a = c1, t.b = c0, t.bodyA = b1, t.bodyB = b0, t.normalTowardsA = -n0;
        }
        return t;
    }

    /// Adds what touches after a sub-step.
    void collectTouches() {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            PhysicsBody* b0 = bodyOf(m->getBody0());
            PhysicsBody* b1 = bodyOf(m->getBody1());
            if (!b0 || !b1) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // Bullet also keeps points whose shapes are a little apart. A gap of 0.015 is
                // passed over and one of 0.005 counts, as does any overlap, where the distance is
                // negative.
                if (pt.getDistance() > kTouchSlop) continue;
                Collider* c0 = b0->colliderAt(pt.m_index0);
                Collider* c1 = b1->colliderAt(pt.m_index1);
                if (!c0 || !c1) continue;
                // m_normalWorldOnB points from body1 towards body0.
                addTouch(ordered(c0, c1, b0, b1, fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                 fromBt(pt.m_normalWorldOnB), pt.getDistance()));
            }
        }
    }

    /// The convex parts of a body: (shape, world pose, collider).
    template <class Fn>
    static void forParts(PhysicsBody& b, Fn fn) {
        // An empty shape is neither compound nor convex, so fn is not called for a Rigidbody
        // without solid colliders.
        const btTransform& at = b.co->getWorldTransform();
        if (b.shape->isCompound()) {
            auto* compound = static_cast<btCompoundShape*>(b.shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const btCollisionShape* child = compound->getChildShape(i);
                if (child->isConvex())
                    fn(static_cast<const btConvexShape*>(child), at * compound->getChildTransform(i), b.colliderAt(i));
            }
        } else if (b.shape->isConvex()) {
            fn(static_cast<const btConvexShape*>(b.shape), at, b.colliderAt(0));
        }
    }

    /// A trigger only needs to know whether the shapes meet: GJK's distance between them, with
    /// no contact points made and no penetration depth worked out when one is inside the other.
    void overlapTrigger(PhysicsBody& b0, PhysicsBody& b1) {
        forParts(b0, [&](const btConvexShape* s0, const btTransform& t0, Collider* c0) {
            forParts(b1, [&](const btConvexShape* s1, const btTransform& t1, Collider* c1) {
                if (!c0 || !c1) return;
                btGjkEpaSolver2::sResults r;
                btVector3 guess = t1.getOrigin() - t0.getOrigin();
                // GJK needs a direction to start from, and shapes with the same centre give none,
                // so the x axis stands in.
                if (guess.length2() < SIMD_EPSILON) guess = btVector3(1, 0, 0);
                // Inside each other, or GJK unsure: touching.
                float gap = -std::min(s0->getMargin(), s1->getMargin());
                Vec3 point = fromBt((t0.getOrigin() + t1.getOrigin()) * 0.5f), normal{};
                if (btGjkEpaSolver2::Distance(s0, t0, s1, t1, guess, r)) {
                    // The distance is measured between the shapes without their margins, so both
                    // are taken off. A sphere is a point whose margin is its radius: centres 1
                    // apart with radii 0.6 and 0.5 give a gap of -0.1.
                    gap = r.distance - s0->getMargin() - s1->getMargin();
                    point = fromBt((r.witnesses[0] + r.witnesses[1]) * 0.5f);
                    normal = -fromBt(r.normal);  // from body1 towards body0
                }
                if (gap > kTouchSlop) return;
                addTouch(ordered(c0, c1, &b0, &b1, point, normal, gap));
            });
        });
    }

    // Bullet calls this in each sub-step for pairs whose bounds overlap. Trigger pairs end here
    // and add their touches directly, so they make no manifold and collectTouches does not meet
    // them.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* co0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* co1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        PhysicsBody* b0 = bodyOf(co0);
        PhysicsBody* b1 = bodyOf(co1);
        if (b0 && b1 && (b0->trigger || b1->trigger)) {
            if (d.needsCollision(co0, co1)) static_cast<Dispatcher&>(d).impl->overlapTrigger(*b0, *b1);
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    // Holds Refs and copied values because the events of a step are all gathered before the first
    // handler runs, and a handler may destroy what a later event is about.
    struct Event {
        enum class Kind { CollisionEnter, TriggerEnter, TriggerExit };
        Kind kind;
        Ref<Collider> a, b;
        Ref<GameObject> ownerA, ownerB;  // the objects holding the Rigidbodies, when different
        Ref<Rigidbody> rbA, rbB;
        Vec3 point, normalTowardsA, velocityA, velocityB;
        float separation = 0;
    };

    // Empty when the Rigidbody is on the collider's own object, so that forReceivers does not call
    // the same components twice.
    static Ref<GameObject> ownerObject(const PhysicsBody* b, const Collider* c) {
        if (b && b->owner && &b->owner->gameObject() != &c->gameObject()) return &b->owner->gameObject();
        return {};
    }

    static bool byKey(const std::pair<PairKey, Pair>& p, const PairKey& key) { return p.first < key; }
    bool wasTouching(const PairKey& key) const {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key, byKey);
        return it != pairs.end() && it->first == key;
    }
    bool touchingNow(const PairKey& key) const {
        auto it = std::lower_bound(now.begin(), now.end(), key, byKey);
        return it != now.end() && it->first == key;
    }

    // Compares this step's touches with the pairs of the last step. New pairs give enter events,
    // and trigger pairs that have gone give exit events; these go out after the enters. Sorting by
    // key gives an event order that does not depend on Bullet's order and makes the searches in
    // pairs and now work.
    void contacts() {
        std::sort(touches.begin(), touches.end(), [](auto& x, auto& y) { return x.first < y.first; });
        std::vector<Event> events;
        now.clear();
        for (auto& [key, t] : touches) {
            const bool trigger = t.a->isTrigger() || t.b->isTrigger();
            now.emplace_back(key, Pair{t.a, t.b, trigger});
            // The pair is already in now, so a lasting touch is remembered without being reported
            // again.
            if (wasTouching(key)) continue;
            Event e{trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter,
                    t.a,
                    t.b,
                    {},
                    {},
                    {},
                    {},
                    t.point,
                    t.normalTowardsA,
                    contactVelocity(t.bodyA),
                    contactVelocity(t.bodyB),
                    t.separation};
            e.ownerA = ownerObject(t.bodyA, t.a);
            e.ownerB = ownerObject(t.bodyB, t.b);
            e.rbA = t.bodyA->owner;
            e.rbB = t.bodyB->owner;
            events.push_back(std::move(e));
        }
        for (auto& [key, p] : pairs) {
            // Only triggers have an exit event; a solid pair that separates is just forgotten, and
            // touching again counts as a new enter.
            if (!p.trigger || touchingNow(key)) continue;
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            // A side that was switched off or destroyed leaves quietly.
            if (!a || !b || a->world_ != self || b->world_ != self) continue;
            Event e{Event::Kind::TriggerExit, a, b, {}, {}, {}, {}, {}, {}, {}, {}, 0};
            e.ownerA = ownerObject(a->body_, a);
            e.ownerB = ownerObject(b->body_, b);
            events.push_back(std::move(e));
        }
        // The lists are brought up to date before any handler runs. Swapping keeps the memory of
        // both for the next step.
        pairs.swap(now);
        touches.clear();
        for (const Event& e : events) dispatch(e);
    }

    void dispatch(const Event& e) {
        if (e.kind == Event::Kind::CollisionEnter) {
            // Each side hears the other's velocity minus its own: with A at 3 and B at -5 along
            // one axis, A gets -8 and B gets 8. The Ref is asked again for the second side because
            // the first side's handlers may have destroyed a collider.
            if (Collider* b = e.b.get())
                sendCollision(e.a, e.ownerA, *b, e.rbB.get(), e.velocityB - e.velocityA, e.point, e.normalTowardsA,
                              e.separation);
            if (Collider* a = e.a.get())
                sendCollision(e.b, e.ownerB, *a, e.rbA.get(), e.velocityA - e.velocityB, e.point, -e.normalTowardsA,
                              e.separation);
            return;
        }
        const bool enter = e.kind == Event::Kind::TriggerEnter;
        if (Collider* b = e.b.get()) sendTrigger(e.a, e.ownerA, *b, enter);
        if (Collider* a = e.a.get()) sendTrigger(e.b, e.ownerB, *a, enter);
    }

    /// Every live component of the collider's object, then of its Rigidbody's object. The list
    /// is taken first, so handlers may add or destroy components as they go.
    template <class Fn>
    void forReceivers(const Ref<Collider>& receiver, const Ref<GameObject>& owner, Fn fn) {
        Collider* c = receiver.get();
        if (!c || !c->gameObject().activeInHierarchy()) return;
        // The list is shared scratch. A call uses only the part after first and cuts it off at the
        // end, so a nested call leaves the outer one's entries alone. The loop goes by index
        // because the vector may move when it grows.
        const std::size_t first = receivers.size();
        for (auto& comp : c->gameObject().components()) receivers.emplace_back(comp.get());
        if (GameObject* o = owner.get())
            for (auto& comp : o->components()) receivers.emplace_back(comp.get());
        for (std::size_t i = first; i < receivers.size(); ++i)
            if (Component* comp = receivers[i].get()) fn(*comp);
        receivers.resize(first);
    }

    void sendCollision(const Ref<Collider>& to, const Ref<GameObject>& owner, Collider& other, Rigidbody* otherRb,
                       Vec3 relVel, Vec3 point, Vec3 normal, float separation) {
        Collision col;
        col.contacts.push_back({point, normal, separation});
        forReceivers(to, owner, [&](Component& comp) {
            // Asked for each receiver, because an earlier handler may have destroyed the other
            // collider; the remaining components then hear nothing. The Rigidbody is checked
            // separately below, as it can go while its collider stays.
            if (!other.alive()) return;
            col.collider = &other;
            col.rigidbody = otherRb && otherRb->alive() ? otherRb : nullptr;
            col.gameObject = &other.gameObject();
            col.transform = &other.transform();
            col.relativeVelocity = relVel;
            col.contacts.resize(1);
            col.contacts[0] = {point, normal, separation};
            engine.guarded(comp, "onCollisionEnter", [&] { comp.onCollisionEnter(col); });
        });
    }

    void sendTrigger(const Ref<Collider>& to, const Ref<GameObject>& owner, Collider& other, bool enter) {
        forReceivers(to, owner, [&](Component& comp) {
            if (!other.alive()) return;
            if (enter) engine.guarded(comp, "onTriggerEnter", [&] { comp.onTriggerEnter(other); });
            else engine.guarded(comp, "onTriggerExit", [&] { comp.onTriggerExit(other); });
        });
    }

    // ---- queries ----------------------------------------------------------------------------

    void prepareQuery() {
        // Game code may have changed the scene since the last step, so the bodies are brought up
        // to date first. Bullet picks its candidates by their bounds, which have to be refreshed
        // after that.
        syncScene();
        world.updateAabbs();
    }

    // Lists the colliders that the probe touches or overlaps, each once, in the order Bullet
    // reports them. Collision masks play no part: the layer mask and the trigger choice alone
    // decide, through queryAccepts.
    std::vector<std::pair<PhysicsBody*, Collider*>> overlapping(btCollisionObject& probe, int layerMask,
                                                                QueryTriggers triggers) {
        struct Callback : btCollisionWorld::ContactResultCallback {
            btCollisionObject* probe;
            int mask;
            QueryTriggers triggers;
            std::vector<std::pair<PhysicsBody*, Collider*>> found;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return queryAccepts(bodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                     const btCollisionObjectWrapper* w1, int, int index1) override {
                if (cp.getDistance() > 0) return 0;
                // Bullet may report the probe as either side, so the other body and its child
                // index are taken from whichever side is not the probe.
                const bool firstIsProbe = w0->getCollisionObject() == probe;
                PhysicsBody* b = bodyOf(firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject());
                if (!b) return 0;
                Collider* c = b->colliderAt(firstIsProbe ? index1 : index0);
                // Two shapes can meet in several points, each reported on its own; the search
                // keeps a collider from being listed again.
                if (c &&
                    std::find_if(found.begin(), found.end(), [c](auto& f) { return f.second == c; }) == found.end())
                    found.emplace_back(b, c);
                return 0;
            }
        } cb;
        cb.probe = &probe;
        cb.mask = layerMask;
        cb.triggers = triggers;
        world.contactTest(&probe, cb);
        return std::move(cb.found);
    }
};

// ---- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<PhysicsWorldImpl>(engine)) {
    impl_->self = this;
    // The hook holds this pointer, so the destructor removes it before impl_ goes.
    impl_->hook = engine.addHook(Phase::PhysicsStep, [this] { step(); });
}

PhysicsWorld::~PhysicsWorld() { impl_->engine.removeHook(impl_->hook); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(Vec3 gravity) { impl_->gravity = gravity; }
std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
void PhysicsWorld::settleBeforeNextStep() { impl_->settlePending = true; }

// The order matters: bodies are rebuilt before velocities are worked out, and the number of
// sub-steps is chosen from those new velocities. Handlers come last, when poses and velocities are
// final and Bullet is no longer running, so they may change the scene.
void PhysicsWorld::step() {
    auto& w = *impl_;
    const float dt = static_cast<float>(Clock::kFixedDelta);
    for (auto& p : w.bodies)
        if (p->motion) p->motion->getWorldTransform(p->kinematicFrom), p->kinematicTo = p->kinematicFrom;
    w.syncScene();
    if (w.settlePending) w.settle();
    w.integrate(dt);
    int subSteps = 1;
    for (auto& p : w.bodies)
        if (p->kind == PhysicsBody::Kind::Dynamic && p->extent > 0) {
            const float travel = p->rigidbody->velocity_.magnitude() * dt;
            // With a step of 0.02 s, a speed of 25 and an extent of 0.15, the body travels 0.5,
            // and 0.5 / 0.15 = 3.33 rounds up to 4 sub-steps. At a speed of 75 it would need 10
            // and gets 8. The limit is applied before the cast, so a huge value never reaches int.
            // The neediest body decides for all.
            const float need = std::ceil(travel / p->extent);
            if (need > static_cast<float>(subSteps))
                subSteps = need >= kMaxSubSteps ? kMaxSubSteps : static_cast<int>(need);
        }
    const float h = dt / static_cast<float>(subSteps);
    w.touches.clear();
    for (int i = 1; i <= subSteps; ++i) {
        for (auto& p : w.bodies) {
            if (!p->motion) continue;
            // Kinematic bodies glide to their new pose, so what they push sees their real speed.
            const float f = static_cast<float>(i) / static_cast<float>(subSteps);
            btTransform t;
            t.setOrigin(p->kinematicFrom.getOrigin().lerp(p->kinematicTo.getOrigin(), f));
            t.setRotation(p->kinematicFrom.getRotation().slerp(p->kinematicTo.getRotation(), f));
            p->motion->setWorldTransform(t);
        }
        // With 0 as the most sub-steps, Bullet advances by exactly h in a single step and carries
        // no time over to the next call.
        w.world.stepSimulation(h, 0, h);
        w.collectTouches();
    }
    w.writeBack();
    ++w.steps;
    w.contacts();
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_ == this) return;
    c.world_ = this;
    impl_->colliders.push_back(&c);
    impl_->markDirty(c.gameObject());
}

// The body is destroyed at once, so that nothing in Bullet points to a collider that may be about
// to go. If it was shared with other colliders, they lose it too and get a new one when the marked
// object is rebuilt.
void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this) return;
    auto& list = impl_->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    if (c.body_) impl_->destroyBody(c.body_);
    c.world_ = nullptr;
    impl_->markDirty(c.gameObject());
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.world_ == this) impl_->markDirty(c.gameObject());
}

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    if (rb.world_ == this) return;
    rb.world_ = this;
    impl_->rigidbodies.push_back(&rb);
    // The whole tree is marked, since colliders on child objects may now belong to this Rigidbody;
    // removeRigidbody does the same for the way back.
    impl_->markDirtyTree(rb.gameObject());
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    if (rb.world_ != this) return;
    auto& list = impl_->rigidbodies;
    list.erase(std::remove(list.begin(), list.end(), &rb), list.end());
    if (rb.body_) impl_->destroyBody(rb.body_);
    rb.world_ = nullptr;
    impl_->markDirtyTree(rb.gameObject());
}

void PhysicsWorld::rigidbodyChanged(Rigidbody& rb) {
    if (rb.world_ == this) impl_->markDirty(rb.gameObject());
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, int layerMask, QueryTriggers triggers) {
    // Written as a negated comparison so that NaN is refused along with negative numbers. A radius
    // of 0 is allowed and becomes the smallest extent.
    if (!(radius >= 0)) {
        Log::warning(strCat("overlapSphere: radius must not be negative (got ", radius, ")"));
        return {};
    }
    impl_->prepareQuery();
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(pose(center, Quat{}));
    std::vector<Collider*> out;
    for (auto& [body, c] : impl_->overlapping(probe, layerMask, triggers)) out.push_back(c);
    // Bullet's order depends on its inner state; sorting by instance id gives callers a steady
    // one.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggers triggers) {
    // Reset first, so that a cast without a hit leaves no values from an earlier one behind.
    hit = RaycastHit{};
    const Vec3 dir = direction.normalized();
    // A zero direction or a distance that is not above 0 simply hits nothing; only a bad radius is
    // worth a log line. NaN fails these comparisons and ends here as well.
    if (dir == Vec3{} || !(radius >= 0) || !(maxDistance > 0)) {
        if (!(radius >= 0)) Log::warning(strCat("sphereCast: radius must not be negative (got ", radius, ")"));
        return false;
    }
    const float dist = std::min(maxDistance, kMaxCastDistance);
    impl_->prepareQuery();
    btSphereShape sphere(std::max(radius, kMinExtent));
    // What the sphere already overlaps where it starts is not a hit.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(pose(origin, Quat{}));
    std::vector<const btCollisionObject*> startInside;
    // The list holds whole Bullet objects, so a sphere that starts inside one part of a compound
    // body passes over all of its parts.
    for (auto& [body, c] : impl_->overlapping(probe, layerMask, triggers)) startInside.push_back(body->co.get());

    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        int mask = kAllLayers;
        QueryTriggers triggers = QueryTriggers::Collide;
        const std::vector<const btCollisionObject*>* skip = nullptr;
        int childIndex = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (std::find(skip->begin(), skip->end(), co) != skip->end()) return false;
            return queryAccepts(bodyOf(co), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            // The base class stores the hit and shortens the sweep to it. For a compound body
            // Bullet passes the child's number as the triangle index, which colliderAt later turns
            // into the collider; without shape info -1 selects the first one.
            const btScalar f = ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
            if (m_hitCollisionObject == r.m_hitCollisionObject)
                childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return f;
        }
    };
    const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);
    Callback cb(from, to);
    cb.mask = layerMask;
    cb.triggers = triggers;
    cb.skip = &startInside;
    impl_->world.convexSweepTest(&sphere, pose(origin, Quat{}), pose(origin + dir * dist, Quat{}), cb, 0);
    if (!cb.hasHit()) return false;
    PhysicsBody* b = bodyOf(cb.m_hitCollisionObject);
    Collider* c = b ? b->colliderAt(cb.childIndex) : nullptr;
    if (!c) return false;
    hit.collider = c;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    // The fraction is a share of the clipped length: 0.25 of a cast over 20 gives 5, the way the
    // sphere's centre travels before it touches.
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

namespace Physics {
// These free functions go to the world of the current engine, which is looked up on each call.
Vec3 gravity() { return Engine::current().service<PhysicsWorld>().gravity(); }
void setGravity(Vec3 g) { Engine::current().service<PhysicsWorld>().setGravity(g); }
std::vector<Collider*> overlapSphere(Vec3 center, float radius, int layerMask, QueryTriggers triggers) {
    return Engine::current().service<PhysicsWorld>().overlapSphere(center, radius, layerMask, triggers);
}
bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                QueryTriggers triggers) {
    return Engine::current().service<PhysicsWorld>().sphereCast(origin, radius, direction, hit, maxDistance, layerMask,
                                                                triggers);
}
}  // namespace Physics

}  // namespace platform
