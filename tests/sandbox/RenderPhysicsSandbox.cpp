/*
 * Gives a built physics scene its looks: meshes take their sizes from the colliders, so the
 * picture matches the shapes that collide. The sandbox must be built first, because its pointers
 * are used without a check. The camera, light and sparks are new objects that the sandbox struct
 * does not hold.
 */
#include "tests/sandbox/RenderPhysicsSandbox.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace sandbox {

using namespace platform;

namespace {

MeshRenderer* dress(GameObject* o, MeshKind kind, Vec3 size, Color color) {
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = kind;
    r->size = size;
    r->color = color;
    return r;
}

Vec3 boxSize(GameObject* o) {
    const auto* box = o->getComponent<BoxCollider>();
    // A unit cube stands in when the object has no box collider.
    return box ? box->size() : Vec3{1, 1, 1};
}

}  // namespace

void dressPhysicsSandbox(Engine& engine, const PhysicsSandbox& s) {
    BuildScope scope;
    using L = PhysicsSandboxLook;
    dress(s.floor, MeshKind::Box, boxSize(s.floor), L::floor);
    dress(s.net, MeshKind::Box, boxSize(s.net), L::net);
    // The test drops just the front wall, at z = -4; the side walls sit at z = 0 and the back wall
    // at z = 4. The front wall keeps its collider.
    for (GameObject* w : s.walls) {
        // The camera looks in from the -z side: a wall there would hide the court.
        if (w->transform().position().z < -1) continue;
        dress(w, MeshKind::Box, boxSize(w), L::wall);
    }
    const auto* ballShape = s.ball->getComponent<SphereCollider>();
    // The sphere mesh is sized by diameter: radius 0.3 gives 0.6, the same as the fallback.
    const float d = ballShape ? ballShape->radius() * 2 : 0.6f;
    dress(s.ball, MeshKind::Sphere, {d, d, d}, L::ball);
    // The unit capsule is 1 wide and 2 tall.
    const auto* cap = s.capsule->getComponent<CapsuleCollider>();
    // Radius 0.4 and height 2 give a scale of 0.8 across and 1 upwards.
    const float cw = cap ? cap->radius() * 2 : 0.8f, ch = cap ? cap->height() / 2 : 1.0f;
    dress(s.capsule, MeshKind::Capsule, {cw, ch, cw}, L::player);
    dress(s.trigger, MeshKind::Box, boxSize(s.trigger), Color(1, 1, 0.3f, 0.25f));

    GameObject* cam = engine.createObject("Main Camera", nullptr);
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 6, -16});
    // From 16 units away, 16 degrees of downward pitch brings the view's centre to about y = 1.4
    // at the net.
    cam->transform().setEulerAngles({16, 0, 0});
    auto* camera = cam->addComponent<Camera>();
    camera->fieldOfView = 55;
    camera->clearColor = L::sky;

    GameObject* sun = engine.createObject("Sun", nullptr);
    sun->transform().setEulerAngles({55, 25, 0});
    sun->addComponent<Light>()->ambient = Color(0.45f, 0.45f, 0.5f, 1);

    GameObject* sparks = engine.createObject("Sparks", nullptr);
    // Just above the net, whose top is at y = 2.
    sparks->transform().setPosition({0, 2.1f, 0});
    auto* ps = sparks->addComponent<ParticleSystem>();
    ps->burstCount = 60;
    ps->loop = true;
    ps->lifetime = 1.0f;
    ps->speed = 5;
    ps->spreadAngle = 60;
    ps->color = Color::hex(0xfff0a0);
    ps->collideWithPlane = true;
}

}  // namespace sandbox
