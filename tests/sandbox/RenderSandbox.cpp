/*
 * Builds a small scene whose motion comes from two components that move their own transforms in
 * fixed steps, with no colliders or bodies. Each component keeps its velocity between steps and
 * treats a fixed height as the floor. In still mode the movers are not added and the sparks are
 * not set to play, so the objects stay where they are placed.
 */
#include "tests/sandbox/RenderSandbox.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace sandbox {
namespace {

using namespace platform;

// Falls under gravity and bounces off the floor with no loss: a ball that never settles.
class Bouncer : public Component {
public:
    float gravity = -8.5f;
    // Half of the ball's size of 0.5, so its underside meets the floor plane at y = 0.
    float floorY = 0.25f;
    Vec3 velocity{1.5f, 0, 0};
    float minX = -3, maxX = 3;
    void fixedUpdate() override {
        const float dt = Time::fixedDeltaTime();
        velocity.y += gravity * dt;
        Vec3 p = transform().position() + velocity * dt;
        if (p.y < floorY) {
            // Mirrors the overshoot instead of clamping it, which would lose height at each
            // bounce: a step ending at 0.15 is put at 0.25 + 0.10 = 0.35.
            p.y = floorY + (floorY - p.y);
            velocity.y = -velocity.y;
        }
        // The position may end slightly outside the range; the next step is equally long in x and
        // brings the ball back inside, so the sign does not flip twice.
        if (p.x < minX || p.x > maxX) velocity.x = -velocity.x;
        transform().setPosition(p);
    }
};

// Jumps straight up whenever it is back on the floor.
class Jumper : public Component {
public:
    float gravity = -30;
    float jumpSpeed = 9;
    // Half the height of the 2-unit capsule, so its lower end touches y = 0.
    float floorY = 1;
    float vy = 0;
    void fixedUpdate() override {
        const float dt = Time::fixedDeltaTime();
        Vec3 p = transform().position();
        // The clamp below lands the capsule exactly on floorY, so this test succeeds on the
        // following step and the jump repeats. With speed 9 and gravity -30 the rise is about 81 /
        // 60 = 1.35.
        if (p.y <= floorY) vy = jumpSpeed;
        vy += gravity * dt;
        p.y = std::max(floorY, p.y + vy * dt);
        transform().setPosition(p);
    }
};

GameObject* mesh(Engine& engine, const char* name, MeshKind kind, Vec3 pos, Vec3 size, Color color) {
    GameObject* o = engine.createObject(name, nullptr);
    o->transform().setPosition(pos);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = kind;
    r->size = size;
    r->color = color;
    return o;
}

}  // namespace

void buildRenderSandbox(Engine& engine, bool still) {
    BuildScope scope;
    GameObject* cam = engine.createObject("Main Camera", nullptr);
    cam->setTag("MainCamera");
    cam->transform().setPosition({-6, 5, -9});
    cam->transform().setEulerAngles({20, 34, 0});  // looking at the middle of the net
    auto* camera = cam->addComponent<Camera>();
    camera->fieldOfView = 50;
    camera->clearColor = RenderSandboxLook::sky;

    GameObject* sun = engine.createObject("Light", nullptr);
    sun->transform().setEulerAngles({50, -30, 0});
    sun->addComponent<Light>();

    mesh(engine, "Floor", MeshKind::Plane, {0, 0, 0}, {16, 1, 10}, RenderSandboxLook::floor);
    mesh(engine, "Net", MeshKind::Box, {0, 1, 0}, {0.1f, 2, 6}, RenderSandboxLook::net);
    GameObject* ball = mesh(engine, "Ball", MeshKind::Sphere, {-2.5f, 2.5f, 0}, {0.5f, 0.5f, 0.5f},
                            RenderSandboxLook::ball);
    GameObject* player = mesh(engine, "Player", MeshKind::Capsule, {3, 1, 0}, {1, 1, 1}, RenderSandboxLook::capsule);
    mesh(engine, "Post", MeshKind::Cylinder, {0, 1, 3.2f}, {0.2f, 1, 0.2f}, Color::hex(0x404040));
    GameObject* trigger = mesh(engine, "Trigger", MeshKind::Box, {-4, 1, 2}, {1.5f, 2, 1.5f},
                               Color(0.9f, 0.9f, 0.2f, 0.35f));
    (void)trigger;
    // The movers hold all the motion of the ball and capsule, so leaving them out is enough to
    // freeze both.
    if (!still) {
        ball->addComponent<Bouncer>();
        player->addComponent<Jumper>();
    }

    GameObject* sparks = engine.createObject("Sparks", nullptr);
    // Slightly above the net's top edge at y = 2.
    sparks->transform().setPosition({0, 2.2f, 0});
    auto* ps = sparks->addComponent<ParticleSystem>();
    ps->burstCount = 40;
    ps->loop = !still;
    ps->lifetime = 1.2f;
    ps->speed = 4;
    ps->color = Color::hex(0xfff080);
    ps->collideWithPlane = true;
    ps->playOnAwake = !still;
}

}  // namespace sandbox
